object Form3: TForm3
  Caption = 'Grüße'
end
