object AddressFrame: TAddressFrame
  Left = 0
  Top = 0
  Width = 320
  Height = 80
  TabOrder = 0
  object StreetLabel: TLabel
    Left = 8
    Top = 8
    Width = 60
    Height = 13
    Caption = 'Street'
  end
  object StreetEdit: TEdit
    Left = 80
    Top = 4
    Width = 200
    Height = 21
    TabOrder = 0
  end
end
