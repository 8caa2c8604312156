{ Shapes: a Delphi-style unit of classes, an interface, properties and exceptions. }
{$mode delphi}
unit Shapes;

interface

uses SysUtils, Classes;

type
  TShapeKind = (skCircle, skSquare, skTriangle);

  EShapeError = class(Exception);

  IDescribed = interface
    ['{6A1D2E3F-4B5C-4D6E-8F90-A1B2C3D4E5F6}']
    function Describe: string;
  end;

  TShape = class;
  TShapeClass = class of TShape;

  TShape = class(TInterfacedObject, IDescribed)
  strict private
    FName: string;
    FKind: TShapeKind;
  private
    class var FCount: Integer;
    procedure SetName(const Value: string);
  protected
    function GetArea: Double; virtual; abstract;
  public
    constructor Create(const AName: string; AKind: TShapeKind); virtual;
    destructor Destroy; override;
    class function Count: Integer; static;
    function Describe: string; virtual;
    property Name: string read FName write SetName;
    property Area: Double read GetArea;
  published
    property Kind: TShapeKind read FKind write FKind default skCircle;
  end;

  TCircle = class(TShape)
  private
    FRadius: Double;
  protected
    function GetArea: Double; override;
  public
    constructor Create(const AName: string; AKind: TShapeKind); override;
    property Radius: Double read FRadius write FRadius;
  end;

  TSquare = class sealed(TShape)
  private
    FSide: Double;
  protected
    function GetArea: Double; override;
  public
    property Side: Double read FSide write FSide;
  end;

  TShapeList = class
  private
    FItems: TList;
    function GetItem(Index: Integer): TShape;
  public
    constructor Create;
    destructor Destroy; override;
    procedure Add(Shape: TShape);
    function Total: Double;
    property Items[Index: Integer]: TShape read GetItem; default;
  end;

function KindName(Kind: TShapeKind): string;

resourcestring
  SEmptyName = 'a shape needs a name';

implementation

function KindName(Kind: TShapeKind): string;
begin
  WriteStr(Result, Kind);
end;

constructor TShape.Create(const AName: string; AKind: TShapeKind);
begin
  inherited Create;
  Name := AName;
  FKind := AKind;
  Inc(FCount);
end;

destructor TShape.Destroy;
begin
  Dec(FCount);
  inherited Destroy;
end;

procedure TShape.SetName(const Value: string);
begin
  if Value = '' then
    raise EShapeError.Create(SEmptyName);
  FName := Value;
end;

class function TShape.Count: Integer;
begin
  Result := FCount;
end;

function TShape.Describe: string;
begin
  Result := Format('%s (%s): %.2f', [Name, KindName(Kind), Area]);
end;

constructor TCircle.Create(const AName: string; AKind: TShapeKind);
begin
  inherited Create(AName, AKind);
  FRadius := 1;
end;

function TCircle.GetArea: Double;
begin
  Result := Pi * Sqr(FRadius);
end;

function TSquare.GetArea: Double;
begin
  Result := Sqr(FSide);
end;

constructor TShapeList.Create;
begin
  FItems := TList.Create;
end;

destructor TShapeList.Destroy;
var
  I: Integer;
begin
  for I := 0 to FItems.Count - 1 do
    TShape(FItems[I]).Free;
  FItems.Free;
  inherited;
end;

function TShapeList.GetItem(Index: Integer): TShape;
begin
  Result := TShape(FItems[Index]);
end;

procedure TShapeList.Add(Shape: TShape);
begin
  FItems.Add(Shape);
end;

function TShapeList.Total: Double;
var
  I: Integer;
begin
  Result := 0;
  for I := 0 to FItems.Count - 1 do
    try
      Result := Result + Items[I].Area;
    except
      on E: EMathError do
        Result := -1;
      on E: Exception do
      begin
        WriteLn(E.ClassName, ': ', E.Message);
        raise;
      end;
    end;
end;

initialization
  TShape.FCount := 0;
finalization
  if TShape.Count <> 0 then
    WriteLn('shapes left: ', TShape.Count);
end.
