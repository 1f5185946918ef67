{ Free Pascal's form conversions (the Classes unit's), the reference that the binary form
  tests compare ours with; built with LCL_CONVERSIONS defined, the LCL's too (its LResources
  unit's), the reference for what the text of a currency means: Free Pascal's own can't write
  a currency and read its text as an extended.

  fpcformconvert MODE IN OUT [IN OUT]...
    MODE: text-to-binary, text-to-resource (with the IDE's resource header),
          binary-to-text or resource-to-text; with the LCL's, lcl-text-to-binary or
          lcl-binary-to-text.
  A file that can't be converted is named on standard error and its OUT is not written;
  the exit status is then 1. }
program FpcFormConvert;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils{$ifdef LCL_CONVERSIONS}, LResources{$endif};

procedure Convert(const Mode, InName, OutName: string);
var
  Input, Output: TMemoryStream;
begin
  Input := TMemoryStream.Create;
  Output := TMemoryStream.Create;
  try
    Input.LoadFromFile(InName);
    if Mode = 'text-to-binary' then ObjectTextToBinary(Input, Output)
    else if Mode = 'text-to-resource' then ObjectTextToResource(Input, Output)
    else if Mode = 'binary-to-text' then ObjectBinaryToText(Input, Output)
    else if Mode = 'resource-to-text' then ObjectResourceToText(Input, Output)
{$ifdef LCL_CONVERSIONS}
    else if Mode = 'lcl-text-to-binary' then LRSObjectTextToBinary(Input, Output)
    else if Mode = 'lcl-binary-to-text' then LRSObjectBinaryToText(Input, Output)
{$endif}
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
