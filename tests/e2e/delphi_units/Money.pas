{ Money: Delphi-mode advanced records with operators and methods, variant records and sets. }
{$mode delphi}
unit Money;

interface

uses
  SysUtils;

type
  TCurrencyCode = (ccEUR, ccUSD, ccGBP, ccCHF);
  TCurrencies = set of TCurrencyCode;

  EMoney = class(Exception);

  TMoney = record
  private
    FCents: Int64;
    FCode: TCurrencyCode;
    function GetAmount: Double;
  public
    const
      Zero: Int64 = 0;
    class function Make(ACents: Int64; ACode: TCurrencyCode): TMoney; static;
    class operator Add(const A, B: TMoney): TMoney;
    class operator Subtract(const A, B: TMoney): TMoney;
    class operator Multiply(const A: TMoney; Factor: Integer): TMoney;
    class operator Equal(const A, B: TMoney): Boolean;
    class operator LessThan(const A, B: TMoney): Boolean;
    class operator Implicit(ACents: Int64): TMoney;
    class operator Negative(const A: TMoney): TMoney;
    function ToString: string;
    procedure Clear; inline;
    property Cents: Int64 read FCents;
    property Code: TCurrencyCode read FCode;
    property Amount: Double read GetAmount;
  end;

  TShapeTag = (stNone, stCircle, stRect);

  { a variant record with a tag field and one without }
  TFigure = record
    Name: string[20];
    case Tag: TShapeTag of
      stNone: ();
      stCircle: (Radius: Double);
      stRect: (Width, Height: Double; Filled: Boolean);
  end;

  TOverlay = packed record
    case Integer of
      0: (AsInt: LongInt);
      1: (Lo, Hi: Word);
      2: (Bytes: array[0..3] of Byte);
  end;

const
  Euro = [ccEUR];
  European: TCurrencies = [ccEUR, ccGBP, ccCHF];

function FigureArea(const F: TFigure): Double;
function SameCurrencies(A, B: TCurrencies): Boolean;

implementation

class function TMoney.Make(ACents: Int64; ACode: TCurrencyCode): TMoney;
begin
  Result.FCents := ACents;
  Result.FCode := ACode;
end;

function TMoney.GetAmount: Double;
begin
  Result := FCents / 100;
end;

class operator TMoney.Add(const A, B: TMoney): TMoney;
begin
  if A.FCode <> B.FCode then
    raise EMoney.Create('currencies differ');
  Result := TMoney.Make(A.FCents + B.FCents, A.FCode);
end;

class operator TMoney.Subtract(const A, B: TMoney): TMoney;
begin
  Result := A + (-B);
end;

class operator TMoney.Multiply(const A: TMoney; Factor: Integer): TMoney;
begin
  Result := TMoney.Make(A.FCents * Factor, A.FCode);
end;

class operator TMoney.Equal(const A, B: TMoney): Boolean;
begin
  Result := (A.FCents = B.FCents) and (A.FCode = B.FCode);
end;

class operator TMoney.LessThan(const A, B: TMoney): Boolean;
begin
  Result := A.FCents < B.FCents;
end;

class operator TMoney.Implicit(ACents: Int64): TMoney;
begin
  Result := TMoney.Make(ACents, ccEUR);
end;

class operator TMoney.Negative(const A: TMoney): TMoney;
begin
  Result := TMoney.Make(-A.FCents, A.FCode);
end;

function TMoney.ToString: string;
const
  Names: array[TCurrencyCode] of string = ('EUR', 'USD', 'GBP', 'CHF');
begin
  Result := Format('%d.%.2d %s', [FCents div 100, Abs(FCents mod 100), Names[FCode]]);
end;

procedure TMoney.Clear;
begin
  FCents := Zero;
end;

function FigureArea(const F: TFigure): Double;
begin
  case F.Tag of
    stCircle: Result := Pi * Sqr(F.Radius);
    stRect:
      if F.Filled then
        Result := F.Width * F.Height
      else
        Result := 0;
  else
    Result := 0;
  end;
end;

function SameCurrencies(A, B: TCurrencies): Boolean;
var
  C: TCurrencyCode;
begin
  Result := A = B;
  if not Result then
    for C in A * B do
      if C in Euro then
        Exit(True);
  Include(A, ccUSD);
  Exclude(B, ccGBP);
end;

end.
