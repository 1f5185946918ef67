OBJECT A: TA
  Inherited B: TB
    INLINE C: TC [1]
    eNd
  End
End
