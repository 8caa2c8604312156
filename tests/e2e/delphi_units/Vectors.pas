{ Vectors: advanced records with operators, a helper, generics and enumerators. }
{$mode delphi}
unit Vectors;

interface

uses SysUtils, Generics.Collections;

type
  TVector = record
    X, Y: Double;
    constructor Create(AX, AY: Double);
    function Length: Double;
    class operator Add(const A, B: TVector): TVector;
    class operator Equal(const A, B: TVector): Boolean;
  end;

  TVectorHelper = record helper for TVector
    function Scaled(Factor: Double): TVector;
  end;

  TPair<TKey, TValue> = record
    Key: TKey;
    Value: TValue;
  end;

  TNamedVectors = TDictionary<string, TList<TVector>>;

  TStack<T> = class
  private
    FItems: array of T;
    FCount: Integer;
  public
    procedure Push(const Item: T);
    function Pop: T;
    property Count: Integer read FCount;
  end;

function SumAll(const Vectors: array of TVector): TVector;

implementation

constructor TVector.Create(AX, AY: Double);
begin
  X := AX;
  Y := AY;
end;

function TVector.Length: Double;
begin
  Result := Sqrt(X * X + Y * Y);
end;

class operator TVector.Add(const A, B: TVector): TVector;
begin
  Result.X := A.X + B.X;
  Result.Y := A.Y + B.Y;
end;

class operator TVector.Equal(const A, B: TVector): Boolean;
begin
  Result := (A.X = B.X) and (A.Y = B.Y);
end;

function TVectorHelper.Scaled(Factor: Double): TVector;
begin
  Result := TVector.Create(X * Factor, Y * Factor);
end;

procedure TStack<T>.Push(const Item: T);
begin
  if FCount >= System.Length(FItems) then
    SetLength(FItems, FCount * 2 + 4);
  FItems[FCount] := Item;
  Inc(FCount);
end;

function TStack<T>.Pop: T;
begin
  if FCount = 0 then
    raise EInvalidOpException.Create('empty stack');
  Dec(FCount);
  Result := FItems[FCount];
end;

function SumAll(const Vectors: array of TVector): TVector;
var
  V: TVector;
begin
  Result := TVector.Create(0, 0);
  for V in Vectors do
    Result := Result + V;
end;

end.
