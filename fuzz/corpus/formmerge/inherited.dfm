inherited Child: TChildForm
  Caption = 'Child'
  inherited Button1: TButton [2]
    Caption = 'OK'
  end
  inline Frame1: TFrame1 [0]
    Left = 4
  end
  object TButton
  end
end
