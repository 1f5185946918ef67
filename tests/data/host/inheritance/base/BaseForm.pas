unit BaseForm;

interface

uses
  Forms, StdCtrls;

type
  { The form that the application's forms inherit from. }
  TBaseForm = class(TForm)
    Button1: TButton;
    Label1: TLabel;
  end;

implementation

{$R *.dfm}

end.
