object Broken: TForm
  Caption = 'unterminated
end
