object Form2: �TForm2
  Caption = 'Grüße – ✓'
end
