object Planner1: TKAVWebPlanner
  Items = <
    item
      Subject = 'Meeting'
      Color = 16777215
    end
    item
      Subject = 'Lunch'
    end>
  Empty = <>
  Values = (
    1
    'two'
    three
    (
      4
      5))
  Background.Data = {
    424D3A000000000000003600000028000000010000000100000001001800
    00000000040000000000000000000000000000000000000030201000}
end
