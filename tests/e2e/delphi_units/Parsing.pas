{ Parsing: objfpc exceptions nested every way, case over strings, with, nested routines and goto. }
{$mode objfpc}{$H+}
{$goto on}
unit Parsing;

interface

uses
  SysUtils, Classes;

type
  EParseError = class(Exception)
  private
    FPosition: Integer;
  public
    constructor CreateAt(const Msg: string; APosition: Integer);
    property Position: Integer read FPosition;
  end;

  ESyntax = class(EParseError);

  TToken = record
    Kind: (tkNumber, tkWord, tkSymbol, tkEnd);
    Text: string;
    Start: Integer;
  end;

function Evaluate(const Line: string): Integer;
function Command(const Word: string): Integer;
function Safely(const Line: string; out Value: Integer): Boolean;
procedure Fail(const Msg: string; APosition: Integer);

implementation

constructor EParseError.CreateAt(const Msg: string; APosition: Integer);
begin
  inherited Create(Msg);
  FPosition := APosition;
end;

procedure Fail(const Msg: string; APosition: Integer);
begin
  raise ESyntax.CreateAt(Msg, APosition) at get_caller_addr(get_frame), get_caller_frame(get_frame);
end;

function Evaluate(const Line: string): Integer;
var
  Pos: Integer;
  Token: TToken;

  procedure Next;
  var
    First: Integer;
  begin
    while (Pos <= Length(Line)) and (Line[Pos] = ' ') do
      Inc(Pos);
    First := Pos;
    with Token do
    begin
      Start := First;
      if Pos > Length(Line) then
        Kind := tkEnd
      else if Line[Pos] in ['0'..'9'] then
      begin
        Kind := tkNumber;
        while (Pos <= Length(Line)) and (Line[Pos] in ['0'..'9']) do
          Inc(Pos);
      end
      else
      begin
        Kind := tkSymbol;
        Inc(Pos);
      end;
      Text := Copy(Line, First, Pos - First);
    end;
  end;

  function Term: Integer;
  begin
    if Token.Kind <> tkNumber then
      Fail('number expected', Token.Start);
    Result := StrToInt(Token.Text);
    Next;
  end;

label
  Again, Done;
begin
  Pos := 1;
  Next;
  Result := Term;
Again:
  if Token.Kind = tkEnd then
    goto Done;
  case Token.Text of
    '+': begin Next; Result := Result + Term; end;
    '-':
      begin
        Next;
        Result := Result - Term;
      end;
    '*', 'x': begin Next; Result := Result * Term end;
  else
    Fail('operator expected', Token.Start);
  end;
  goto Again;
Done:
end;

function Command(const Word: string): Integer;
begin
  case LowerCase(Word) of
    'quit', 'exit': Result := 0;
    'help': Result := 1; // show the help
    'run'..'rz': Result := 2;
  else
    Result := -1;
  end;
end;

function Safely(const Line: string; out Value: Integer): Boolean;
var
  Log: TStringList;
begin
  Result := False;
  Value := 0;
  Log := TStringList.Create;
  try
    try
      Value := Evaluate(Line);
      Result := True;
    except
      on E: ESyntax do
      begin
        Log.Add(Format('syntax at %d: %s', [E.Position, E.Message]));
        Result := False;
      end;
      on E: EConvertError do
        Log.Add('bad number: ' + E.Message);
      on EDivByZero do
        raise; // let the caller see it
      else
        begin
          Log.Add('unexpected');
          raise;
        end;
    end;
    try
      if Log.Count > 0 then
        raise EParseError.CreateFmt('%d problems', [Log.Count]);
    except
      on E: EParseError do
        if Length(E.Message) > 0 then
          Log.Add(E.Message)
        else
          raise Exception.Create('silent problem');
    end;
  finally
    FreeAndNil(Log);
  end;
end;

end.
