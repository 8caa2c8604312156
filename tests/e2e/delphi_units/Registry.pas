{ Registry: Delphi generics from Generics.Collections, constraints, nested specializations and for-in. }
{$mode delphi}
unit Registry;

interface

uses
  SysUtils, Generics.Collections, Generics.Defaults;

type
  TEntity = class
  private
    FId: Integer;
  public
    constructor Create; virtual;
    property Id: Integer read FId write FId;
  end;

  TUser = class(TEntity)
  public
    Name: string;
  end;

  TFactory<T: TEntity, constructor> = class
  private
    FNext: Integer;
  public
    function New: T;
  end;

  TRepository<T: class> = class
  private
    FItems: TObjectList<T>;
    function GetItem(Index: Integer): T;
    function GetCount: Integer;
  public
    constructor Create;
    destructor Destroy; override;
    procedure Add(const Item: T);
    property Items[Index: Integer]: T read GetItem; default;
    property Count: Integer read GetCount;
  end;

  TIndex = TDictionary<string, TList<Integer>>;

  TScores = class
  private
    FIndex: TIndex;
    FTotals: TDictionary<string, Integer>;
  public
    constructor Create;
    destructor Destroy; override;
    procedure Add(const Name: string; Score: Integer);
    function Best(const Name: string): Integer;
    function Names: TArray<string>;
  end;

function Sorted(const Values: array of Integer): TArray<Integer>;

implementation

constructor TEntity.Create;
begin
  inherited Create;
end;

function TFactory<T>.New: T;
begin
  Result := T.Create;
  Inc(FNext);
  Result.Id := FNext;
end;

constructor TRepository<T>.Create;
begin
  FItems := TObjectList<T>.Create(True);
end;

destructor TRepository<T>.Destroy;
begin
  FItems.Free;
  inherited;
end;

procedure TRepository<T>.Add(const Item: T);
begin
  FItems.Add(Item);
end;

function TRepository<T>.GetItem(Index: Integer): T;
begin
  Result := FItems[Index];
end;

function TRepository<T>.GetCount: Integer;
begin
  Result := FItems.Count;
end;

constructor TScores.Create;
begin
  FIndex := TIndex.Create;
  FTotals := TDictionary<string, Integer>.Create;
end;

destructor TScores.Destroy;
var
  List: TList<Integer>;
begin
  for List in FIndex.Values do
    List.Free;
  FIndex.Free;
  FTotals.Free;
  inherited Destroy;
end;

procedure TScores.Add(const Name: string; Score: Integer);
var
  List: TList<Integer>;
  Total: Integer;
begin
  if not FIndex.TryGetValue(Name, List) then
  begin
    List := TList<Integer>.Create;
    FIndex.Add(Name, List);
  end;
  List.Add(Score);
  if FTotals.TryGetValue(Name, Total) then
    FTotals[Name] := Total + Score
  else
    FTotals.Add(Name, Score);
end;

function TScores.Best(const Name: string): Integer;
var
  Score: Integer;
begin
  Result := Low(Integer);
  for Score in FIndex[Name] do
    if Score > Result then
      Result := Score;
end;

function TScores.Names: TArray<string>;
var
  Pair: TPair<string, Integer>;
  I: Integer;
begin
  SetLength(Result, FTotals.Count);
  I := 0;
  for Pair in FTotals do
  begin
    Result[I] := Pair.Key;
    Inc(I);
  end;
  TArrayHelper<string>.Sort(Result);
end;

function Sorted(const Values: array of Integer): TArray<Integer>;
var
  I: Integer;
begin
  SetLength(Result, Length(Values));
  for I := 0 to High(Values) do
    Result[I] := Values[I];
  TArrayHelper<Integer>.Sort(Result, TComparer<Integer>.Default);
end;

end.
