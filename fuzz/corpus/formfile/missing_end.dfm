object Broken: TForm
  object Inner: TPanel
  end
