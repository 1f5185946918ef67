object Form1: TForm1
  Left = 10
  Caption = 'Main'
  ActiveControl = Edit1
  object Panel1: TPanel
    Left = 0
    Anchors = [akLeft, akTop]
    object Button1: TButton
      Left = 8
      Top = 8
      Caption = 'OK'
      TabOrder = 0
    end
    object Edit1: TEdit
      Left = 96
      TabOrder = 1
    end
  end
  object Panel2: TPanel
    Top = 50
    object Label1: TLabel
      FocusControl = Edit1
    end
  end
  object ListView1: TListView
    Columns = <
      item
        Caption = 'Name'
        Width = 100
      end
      item
        Caption = 'Size'
      end>
    Lines.Strings = (
      'a'
      'b')
  end
end
