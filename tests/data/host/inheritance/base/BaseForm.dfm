object BaseForm: TBaseForm
  Left = 200
  Top = 100
  Caption = 'Base'
  ClientHeight = 200
  ClientWidth = 300
  object Button1: TButton
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Caption = 'OK'
    TabOrder = 0
  end
  object Label1: TLabel
    Left = 8
    Top = 48
    Width = 40
    Height = 13
    AutoSize = False
    Caption = 'Name'
  end
end
