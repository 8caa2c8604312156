{ Events: a Delphi-mode unit of procedural types of object, message methods, static and inline routines. }
{$mode delphi}
unit Events;

interface

uses
  SysUtils, Classes;

const
  WM_PING = $0400 + 1;
  WM_STOP = $0400 + 2;

type
  TPingMessage = record
    Msg: Cardinal;
    Count: Integer;
    Result: PtrInt;
  end;

  TNotify = procedure(Sender: TObject) of object;
  TValueEvent = procedure(Sender: TObject; var Value: Integer) of object;
  TCompare = function(A, B: Integer): Integer;

  TBus = class
  private
    FOnPing: TNotify;
    FOnValue: TValueEvent;
    FPings: Integer;
    procedure WMPing(var Msg: TPingMessage); message WM_PING;
    procedure WMStop(var Msg: TPingMessage); message WM_STOP;
  protected
    procedure DoPing; dynamic;
  public
    procedure DefaultHandler(var Message); override;
    procedure Ping(Times: Integer);
    function Ask(Start: Integer): Integer;
    class function Twice(X: Integer): Integer; static; inline;
    property OnPing: TNotify read FOnPing write FOnPing;
    property OnValue: TValueEvent read FOnValue write FOnValue;
    property Pings: Integer read FPings;
  end;

  TLoudBus = class(TBus)
  protected
    procedure DoPing; override;
  public
    procedure Ping(Times: Integer); reintroduce; overload;
    procedure Ping(const Why: string); reintroduce; overload;
  end;

function Ascending(A, B: Integer): Integer;
function Pick(A, B: Integer; Compare: TCompare): Integer; inline;
procedure Deprecated_Hello; deprecated 'use Hello';

implementation

var
  Unhandled: Integer;

procedure TBus.WMPing(var Msg: TPingMessage);
begin
  Inc(FPings, Msg.Count);
  Msg.Result := FPings;
end;

procedure TBus.WMStop(var Msg: TPingMessage);
begin
  FPings := 0;
  Msg.Result := -1;
end;

procedure TBus.DefaultHandler(var Message);
begin
  Inc(Unhandled);
end;

procedure TBus.DoPing;
begin
  if Assigned(FOnPing) then
    FOnPing(Self);
end;

procedure TBus.Ping(Times: Integer);
var
  Msg: TPingMessage;
  I: Integer;
begin
  for I := 1 to Times do
  begin
    Msg.Msg := WM_PING;
    Msg.Count := 1;
    Dispatch(Msg);
    DoPing;
  end;
end;

function TBus.Ask(Start: Integer): Integer;
begin
  Result := Start;
  if Assigned(FOnValue) then FOnValue(Self, Result); // the handler may change it
end;

class function TBus.Twice(X: Integer): Integer;
begin
  Result := X * 2;
end;

procedure TLoudBus.DoPing;
begin
  WriteLn('ping ', Pings);
  inherited DoPing;
end;

procedure TLoudBus.Ping(Times: Integer);
begin
  inherited Ping(Times);
end;

procedure TLoudBus.Ping(const Why: string);
var
  Msg: TPingMessage;
begin
  WriteLn('stopping: ', Why);
  Msg.Msg := WM_STOP;
  Msg.Count := 0;
  Dispatch(Msg);
end;

function Ascending(A, B: Integer): Integer;
begin
  if A < B then
    Result := -1
  else if A > B then
    Result := 1
  else
    Result := 0;
end;

function Pick(A, B: Integer; Compare: TCompare): Integer;
begin
  if Compare(A, B) <= 0 then Result := A else Result := B;
end;

procedure Deprecated_Hello;
begin
  WriteLn('hello');
end;

initialization
  Unhandled := 0;
finalization
  if Unhandled > 0 then
    WriteLn(Unhandled, ' unhandled messages');
end.
