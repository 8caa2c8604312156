{ Config: an Object Pascal unit without a mode directive (compiled with -Mdelphi): properties of every kind, threadvar, resourcestring, conditional code. }
unit Config;

interface

uses
  SysUtils, Classes;

resourcestring
  SNoKey = 'no key %s';
  SReadOnly = 'the settings are read-only';

type
  TSettingKind = (skText, skNumber, skFlag);
  TSettingKinds = set of TSettingKind;

  TSettings = class(TPersistent)
  private
    FValues: TStringList;
    FReadOnly: Boolean;
    FLimits: array[0..2] of Integer;
    FKinds: TSettingKinds;
    FColour: Integer;
    function GetValue(const Key: string): string;
    procedure SetValue(const Key, AValue: string);
    function GetLimit(Index: Integer): Integer;
    procedure SetLimit(Index: Integer; AValue: Integer);
    function GetCell(Row, Col: Integer): Integer;
    function IsColourStored: Boolean;
  public
    constructor Create;
    destructor Destroy; override;
    procedure Assign(Source: TPersistent); override;
    property Values[const Key: string]: string read GetValue write SetValue; default;
    property Cells[Row, Col: Integer]: Integer read GetCell;
    property ReadOnly: Boolean read FReadOnly write FReadOnly;
  published
    property Lower: Integer index 0 read GetLimit write SetLimit default 0;
    property Upper: Integer index 1 read GetLimit write SetLimit nodefault;
    property Step: Integer index 2 read GetLimit write SetLimit stored False;
    property Kinds: TSettingKinds read FKinds write FKinds default [skText];
    property Colour: Integer read FColour write FColour stored IsColourStored;
  end;

threadvar
  LastKey: string; // per thread
  Lookups: Integer;

var
  Defaults: TSettings = nil;

function Global: TSettings;

implementation

const
{$ifdef CPU64}
  Word_Size = 8;
{$else}
  Word_Size = 4;
{$endif}

constructor TSettings.Create;
begin
  inherited Create;
  FValues := TStringList.Create;
  FValues.Sorted := True;
  FKinds := [skText];
  FLimits[1] := {$ifdef CPU64} 64 {$else} 32 {$endif};
end;

destructor TSettings.Destroy;
begin
  FValues.Free;
  inherited Destroy;
end;

procedure TSettings.Assign(Source: TPersistent);
begin
  if Source is TSettings then
  begin
    FValues.Assign(TSettings(Source).FValues);
    FKinds := TSettings(Source).FKinds;
  end
  else
    inherited Assign(Source);
end;

function TSettings.GetValue(const Key: string): string;
var
  I: Integer;
begin
  LastKey := Key;
  Inc(Lookups);
  I := FValues.IndexOfName(Key);
  if I < 0 then
    raise EListError.CreateFmt(SNoKey, [Key]);
  Result := FValues.ValueFromIndex[I];
end;

procedure TSettings.SetValue(const Key, AValue: string);
begin
  if FReadOnly then
    raise EInvalidOperation.Create(SReadOnly);
  {$ifdef DEBUG}
  WriteLn('set ', Key);
  {$endif}
  FValues.Values[Key] := AValue;
end;

function TSettings.GetLimit(Index: Integer): Integer;
begin
  Result := FLimits[Index];
end;

procedure TSettings.SetLimit(Index: Integer; AValue: Integer);
begin
  FLimits[Index] := AValue;
end;

function TSettings.GetCell(Row, Col: Integer): Integer;
begin
  Result := Row * Word_Size + Col;
end;

function TSettings.IsColourStored: Boolean;
begin
  Result := FColour <> 0;
end;

function Global: TSettings;
begin
  if Defaults = nil then
    Defaults := TSettings.Create;
  Result := Defaults;
end;

initialization
  Lookups := 0;
  {$ifndef DEBUG}
  Global.Values['mode'] := 'release';
  {$endif}

finalization
  FreeAndNil(Defaults);

end.
