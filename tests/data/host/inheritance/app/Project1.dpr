program Project1;

uses
  Forms,
  BaseForm in '..\base\BaseForm.pas' {BaseForm},
  MainForm in 'MainForm.pas' {MainForm};

{$R *.res}

begin
  Application.Initialize;
  Application.CreateForm(TMainForm, MainForm);
  Application.Run;
end.
