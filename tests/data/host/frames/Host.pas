unit Host;

interface

uses
  Forms, AddressFrame;

type
  THostForm = class(TForm)
    Home: TAddressFrame;
    Work: TAddressFrame;
  end;

implementation

{$R *.dfm}

end.
