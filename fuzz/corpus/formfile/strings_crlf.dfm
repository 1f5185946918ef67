object Memo: TMemo
  Lines.Strings = (
    'first line'
    'second'#13#10'third')
  Hint = 
    'a long text that the writer breaks into pieces of sixty-four c' +
    'haracters each'
  Text = #1056#1091#1089#1089#1082#1080#1081' and '#$41
end
