{ Services: Delphi-mode interfaces with GUIDs, delegation through implements, and reference counting. }
{$mode delphi}
unit Services;

interface

uses
  SysUtils;

type
  ILogger = interface
    ['{8B3E0F5A-1C2D-4E6F-9A0B-1C2D3E4F5A6B}']
    procedure Log(const Line: string);
    function Count: Integer;
  end;

  IGreeter = interface(IInterface)
    ['{2F4E6A8C-0B1D-4F3E-8A5C-7E9B1D3F5A7C}']
    function Greet(const Name: string): string;
  end;

  IService = interface;

  IService = interface
    ['{C0FFEE00-1234-4567-89AB-CDEF01234567}']
    function GetName: string;
    property Name: string read GetName;
  end;

  TMemoryLogger = class(TInterfacedObject, ILogger)
  private
    FLines: array of string;
  public
    procedure Log(const Line: string);
    function Count: Integer;
    function Line(Index: Integer): string;
  end;

  TGreeter = class(TInterfacedObject, IGreeter, IService)
  private
    FPrefix: string;
    function GetName: string;
  public
    constructor Create(const APrefix: string);
    function Greet(const Name: string): string;
    function IService.GetName = ServiceName;
    function ServiceName: string;
  end;

  { the host hands out its logger and greeter }
  THost = class(TInterfacedObject, ILogger, IGreeter)
  private
    FLogger: ILogger;
    FGreeter: TGreeter;
  public
    constructor Create;
    destructor Destroy; override;
    property Logger: ILogger read FLogger implements ILogger;
    property Greeter: TGreeter read FGreeter implements IGreeter;
  end;

function NewHost: IInterface;
function Describe(const Any: IInterface): string;

implementation

procedure TMemoryLogger.Log(const Line: string);
begin
  SetLength(FLines, Length(FLines) + 1);
  FLines[High(FLines)] := Line;
end;

function TMemoryLogger.Count: Integer;
begin
  Result := Length(FLines);
end;

function TMemoryLogger.Line(Index: Integer): string;
begin
  if (Index < 0) or (Index > High(FLines)) then
    Result := ''
  else
    Result := FLines[Index];
end;

constructor TGreeter.Create(const APrefix: string);
begin
  inherited Create;
  FPrefix := APrefix;
end;

function TGreeter.GetName: string;
begin
  Result := 'greeter';
end;

function TGreeter.Greet(const Name: string): string;
begin
  Result := FPrefix + ', ' + Name + '!';
end;

function TGreeter.ServiceName: string;
begin
  Result := 'greeter service';
end;

constructor THost.Create;
begin
  inherited Create;
  FLogger := TMemoryLogger.Create;
  FGreeter := TGreeter.Create('Hello');
  FGreeter._AddRef;
end;

destructor THost.Destroy;
begin
  FGreeter._Release;
  FLogger := nil;
  inherited Destroy;
end;

function NewHost: IInterface;
begin
  Result := THost.Create;
end;

function Describe(const Any: IInterface): string;
var
  Logger: ILogger;
  Greeter: IGreeter;
  Service: IService;
begin
  Result := '';
  if Supports(Any, ILogger, Logger) then
  begin
    Logger.Log('described');
    Result := Result + 'logger(' + IntToStr(Logger.Count) + ') ';
  end;
  if Supports(Any, IGreeter, Greeter) then
    Result := Result + Greeter.Greet('world') + ' ';
  if Supports(Any, IService, Service) then
    Result := Result + Service.Name
  else
    Result := Result + 'no service'; // the host does not delegate it
end;

end.
