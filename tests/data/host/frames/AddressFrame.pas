unit AddressFrame;

interface

uses
  Forms, StdCtrls;

type
  TAddressFrame = class(TFrame)
    StreetLabel: TLabel;
    StreetEdit: TEdit;
  end;

implementation

{$R *.dfm}

end.
