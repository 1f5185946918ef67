unit MainForm;

interface

uses
  Forms, StdCtrls, BaseForm;

type
  TMainForm = class(TBaseForm)
    Edit1: TEdit;
  end;

implementation

{$R *.dfm}

end.
