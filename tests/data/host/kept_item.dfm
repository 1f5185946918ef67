object KeptItemForm: TForm
  Left = 0
  Top = 0
  Caption = 'Kept item'
  ClientHeight = 120
  ClientWidth = 240
  object StatusBar: TStatusBar
    Left = 0
    Top = 101
    Width = 240
    Height = 19
    Panels = <
      item
        Text = 'Ready'
        Width = 80
        GlowSize = 4
      end>
  end
end
