object Form1: TForm1
  Left = 192
  Top = -8
  Width = $FF
  Caption = 'It''s a form'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Style = [fsBold, fsItalic]
  Anchors = []
  Ratio = 1.25
  Small = -3.5E-7
  Price = 12.5000c
  When = 45000.5d
  Enabled = False
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 0
    Top = 0
    object Label1: TLabel
      Caption = 'Nested'
    end
  end
end
