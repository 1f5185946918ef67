object A: TA
  C = <ITEM W = 'x'END Item end>D = 2
  E = <item
  end
  >
  S = []L = ()F = {}G = <>N = 'x'object B: TB [0]H = 1 end
end