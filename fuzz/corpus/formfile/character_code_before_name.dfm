object A: TA
  B = 'a'#1089ings = (
    'x')
  C = #$4FHint = 'x'Data = 1
  D = <item W = 'x'end>
end
