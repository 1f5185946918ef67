object Form1: TForm1
  Left = 352
  Caption = 'Check'
  object Label1: TLabel
    Left = 8
    Top = 8
    Caption = 'Name:'
  end
  object Edit1: TEdit
    Left = 64
    Top = 4
    Text = 'café'
  end
end
