{ The LCL's form conversions (its LResources unit's), the reference for what the text of a
  currency means: Free Pascal's own can't write a currency and read its text as an extended.

  lclformconvert MODE IN OUT [IN OUT]...
    MODE: text-to-binary or binary-to-text.
  A file that can't be converted is named on standard error and its OUT is not written;
  the exit status is then 1. }
program LclFormConvert;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils, LResources;

procedure Convert(const Mode, InName, OutName: string);
var
  Input, Output: TMemoryStream;
begin
  Input := TMemoryStream.Create;
  Output := TMemoryStream.Create;
  try
    Input.LoadFromFile(InName);
    if Mode = 'text-to-binary' then LRSObjectTextToBinary(Input, Output)
    else if Mode = 'binary-to-text' then LRSObjectBinaryToText(Input, Output)
    else raise EArgumentException.Create('unknown mode ' + Mode);
    Output.SaveToFile(OutName);
  finally
    Output.Free;
    Input.Free;
  end;
end;

var
  i: Integer;
  failed: Boolean;
begin
  failed := False;
  i := 2;
  while i + 1 <= ParamCount do
  begin
    try
      Convert(ParamStr(1), ParamStr(i), ParamStr(i + 1));
    except
      on e: Exception do
      begin
        WriteLn(StdErr, ParamStr(i), ': ', e.Message);
        failed := True;
      end;
    end;
    Inc(i, 2);
  end;
  if failed then Halt(1);
end.
