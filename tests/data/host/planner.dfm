object IWForm1: TIWAppForm
  object Planner1: TKAVWebPlanner
    Left = 8
    Top = 8
    Width = 600
    Height = 400
    Header.Caption = 'Week plan'
    Header.Color = 16711680
    Items = <
      item
        Subject = 'Standup'
        StartTime = 540
        EndTime = 555
      end>
  end
  object Source1: TKAVDBItemSource
    KeyField = 'ID'
  end
end
