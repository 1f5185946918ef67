object A: TA
  C = clÄ
  S = [Ä, b]
  D = <item W = Äx end>
end
