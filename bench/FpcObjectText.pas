{ The Free Pascal peer of the form file benchmarks: converts form files from object text to
  the binary form with the Classes unit's ObjectTextToBinary, or binary forms with the IDE's
  resource header back to text with ObjectResourceToText.

  fpcobjecttext text-to-binary|resource-to-text FILE...   reads every file into memory, then
  for each line read from standard input converts all of them once and writes one line back:
  "<nanoseconds> <files converted> <files refused>". A line that names a folder has each
  file's result written there too, as 0, 1, 2… in the order of the files. }
program FpcObjectText;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils, Linux, UnixType;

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
  i, converted, refused: Integer;
  line: string;
  start: Int64;
  toText: Boolean;
begin
  toText := ParamStr(1) = 'resource-to-text';
  SetLength(texts, ParamCount - 1);
  for i := 2 to ParamCount do
  begin
    texts[i - 2] := TMemoryStream.Create;
    texts[i - 2].LoadFromFile(ParamStr(i));
  end;
  binary := TMemoryStream.Create;
  while not EOF(Input) do
  begin
    ReadLn(line);
    converted := 0;
    refused := 0;
    start := Nanoseconds;
    for i := 0 to High(texts) do
    begin
      texts[i].Position := 0;
      binary.Clear;
      try
        if toText then ObjectResourceToText(texts[i], binary)
        else ObjectTextToBinary(texts[i], binary);
        if line <> '' then binary.SaveToFile(line + '/' + IntToStr(i));
        Inc(converted);
      except
        Inc(refused);
      end;
    end;
    WriteLn(Nanoseconds - start, ' ', converted, ' ', refused);
    Flush(Output);
  end;
end.
