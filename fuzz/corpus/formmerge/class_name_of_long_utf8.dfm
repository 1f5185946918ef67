inherited CnSrcEditorEnhanceForm: TCnSrcEditorEnhanceForm
  Left = 441
  Top = 98
  BorderStyle = bsDialog
  Caption = 'Editor Enhancement sWizard Settings'
  ClientHeight = 515
  ClientWidth = 401
  KeyPreview = True
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  PixelsPerInch = 96
  TextHeight = 13
  object btnOK: TButton
    Left = 158
    Top = 484
    Width = 75
    Height = 21
    Anchors = [akRight, akBottom]
    Caption = '&OK'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object btnCancel: TButton
    Left = 238
    Top = 484
    Width = 75
    Height = 21
    Anchors = [akRight, akBottom]
    Cancel = True
    Caption = '&Cancel'
    ModalResult = 2
    TabOrder = 2
  end
  object btnHelp: TButton
    Left = 318
    Top = 484
    Width = 75
    Height = 21
    Anchors = [akRight, akBottom]
    Caption = '&Help'
    TabOrder = 3
    OnClick = btnHelpClick
  end
  object pgc1: TPageControl
    Left = 8
    Top = 8
    Width = 385
    Height = 468
    ActivePage = ts1
    TabOrder = 0
    object ts1: TThbSheet
      Caption = 'Code &Editor'
      object grpEditorEnh: TGroupBox
        Left = 8
        Top = 8
        Width = 361
        Height = 169
        Caption = 'General and &Menu Enhancements'
        TabOrder = 0
        object lbl4: TLabel
          Left = 26
          Top = 60
          Width = 73
          Height = 13
          Caption = 'Command Line:'
        end
        object chkAddMenuCloseOtherPages:éTCheckBox
          Left = 8
          Top = 16
          Width = 350
          Height = 17
          Caption = 'Add "Close Other Pages" in Editor'#39's Popupmenu.'
          TabOrder = 0
        end
        object chkAddMenuSel     Height = 17
          Caption = 'Put to Line End when Enter ";" in Source Code.'
          TabOrder = 12
          OnClick = UpdateContent
        end
        object chkAutoEnterEnd: TChec‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡‡kBox
          Left = 8
          Top = 236
          Width = 350
          Height = 17
          Caption = 'Auto Add "end" whôen Pressing Enter after "begin".'
          TabOrder = 13
          OnClick = UpdateContent
        end
        object chkLeftWrapLine: TCheckBox
          Left = 4
          Top = 182
          Width = 350
          Height = 17
          Caption = 'Wrap Cursor when Press Left at Line Head.'
          TabOrder = 10
          OnClick = UpdateContent
        end
        object chkCursorBeforeEOL: TCheckBox
          Left = 8
          Top = 164
          Width = 350
          Height = 17
          Caption = 'Keep Cursor Beforg End of Line.'
          TabOrder = 9
          OnClick = UpdateContent
        end
        object chkRightWrapLine: TCheckBox
          Left = 8
          Top = 200
          Width = 350
          HÃeight = 17
          Caption = 'Wrap Cursor when Press Right at Line End.'
          TabOrder = 11
          OnClick = UpdateContent
        end
      end
      object grpAutoIndent: TGroupBox
        Left = 8
        Top = 278
        Width = 361
        Height = 150
        Caption = 'Auto &Indent'
        TabOrder = 1
        object lbl3: TLabel
          Left = 24
          Top = 37
          Width = 175
          Height = 13
          Caption = 'Delphi Ke(word List for Auto Indent:'
        end
        object chkAutoIndent: TCheckBox
          Left = 7
          Top = 56
          Width = 345
          Height = 17
          Caption = 'Auto &Indent for Special Keywords in Delphi or '#39'{'#39' in C File.'
          TabOrder = 0
          OnClick = UpdateContent
        end
        object mmoAutoIndent: TMemo
          Left = 24
          Top = 56
          Width = 162
          Height = 78
          ScrollBars = ssVertical
          TabOrder = 1
          WordWrap = False
        end
      end
    end
  end
  object ActionList: TActionList
    OnUpdate = ActionListUpdate
    Left = 8
    Top = 416
    object actReplace: TAction
      Caption = '&Replace'
      OnExecute = actReplaceExecute   
 end
    object actAdd: TAction
      Caption = '&Add'
      OnExecute = actAddExecute
    end
    object actDelete: TAction
      Caption = '&Delete'
      OnExecute = actDeleteExecute
    end
  end
  object dlgFontCurrLine: TFontDialog
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -22
    Font.Name = 'Tahoma'
    Font.Style = []
    MinFontSize = 0
    MaxFontSize = 0
    Left = 72
    Top = 416
  end
  object dlgFontLine: TFontDialog
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
    MinFontSize = 0
    MaxFontSize = 0
    Left = 40
    Top = 416
  end
end
