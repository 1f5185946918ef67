object A: TA
  B = 'x'C = 1
end
