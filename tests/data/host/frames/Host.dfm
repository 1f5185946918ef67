object HostForm: THostForm
  Left = 0
  Top = 0
  Caption = 'Addresses'
  ClientHeight = 200
  ClientWidth = 340
  inline Home: TAddressFrame
    Left = 8
    Top = 8
    Width = 320
    Height = 80
    TabOrder = 0
    inherited StreetLabel: TLabel
      Caption = 'Home street'
    end
  end
  inline Work: TAddressFrame
    Left = 8
    Top = 100
    Width = 320
    Height = 80
    TabOrder = 1
  end
end
