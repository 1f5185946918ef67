{ The LCL peer of the component-loading benchmark: reads form files into LCL forms (the Qt 5
  widget set, no window shown), as a Lazarus program loads its forms: the text converted to
  the binary form (LRSObjectTextToBinary) and read into a new form of the file's class.

  lclreadform FILE...   reads every file into memory, then for each line read from standard
  input loads each of them into a form and frees it, and writes one line back:
  "<nanoseconds> <components read> <heap bytes the largest form held>". A file it can't
  read ends it, with the message on standard error. }
program LclReadForm;

{$mode objfpc}{$H+}

uses
  Interfaces, Classes, SysUtils, Forms, StdCtrls, LResources, Linux, UnixType;

type
  { The class that the forms of the benchmark give their root. }
  TForm1 = class(TForm)
  end;

function Nanoseconds: Int64;
var
  t: TTimeSpec;
begin
  clock_gettime(CLOCK_MONOTONIC, @t);
  Result := Int64(t.tv_sec) * 1000000000 + t.tv_nsec;
end;

var
  texts: array of TMemoryStream;
  binary: TMemoryStream;
  form: TForm1;
  i: Integer;
  components, held, before: Int64;
  line: string;
  start: Int64;
begin
  RegisterClasses([TLabel, TButton]);
  Application.Initialize;
  SetLength(texts, ParamCount);
  for i := 1 to ParamCount do
  begin
    texts[i - 1] := TMemoryStream.Create;
    texts[i - 1].LoadFromFile(ParamStr(i));
  end;
  while not EOF(Input) do
  begin
    ReadLn(line);
    components := 0;
    held := 0;
    start := Nanoseconds;
    for i := 0 to High(texts) do
    begin
      before := GetFPCHeapStatus.CurrHeapUsed;
      texts[i].Position := 0;
      binary := TMemoryStream.Create;
      LRSObjectTextToBinary(texts[i], binary);
      binary.Position := 0;
      form := TForm1.CreateNew(nil);
      try
        binary.ReadComponent(form);
      except
        on e: Exception do
        begin
          WriteLn(StdErr, ParamStr(i + 1), ': ', e.Message);
          Halt(1);
        end;
      end;
      binary.Free;
      Inc(components, form.ComponentCount);
      if GetFPCHeapStatus.CurrHeapUsed - before > held then held := GetFPCHeapStatus.CurrHeapUsed - before;
      form.Free;
    end;
    WriteLn(Nanoseconds - start, ' ', components, ' ', held);
    Flush(Output);
  end;
end.
