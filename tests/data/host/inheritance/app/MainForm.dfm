inherited MainForm: TMainForm
  Caption = 'Main'
  inherited Button1: TButton
    Caption = 'Go'
  end
  object Edit1: TEdit
    Left = 8
    Top = 80
    Width = 121
    Height = 21
    TabOrder = 1
  end
end
