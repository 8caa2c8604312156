{ Containers: objfpc generics written with generic and specialize, a generic routine and nested specializations. }
{$mode objfpc}{$H+}
unit Containers;

interface

uses
  SysUtils, Classes;

type
  generic TStack<T> = class
  private
    type
      TItems = array of T;
    var
      FItems: TItems;
      FCount: Integer;
  public
    procedure Push(const Item: T);
    function Pop: T;
    function Peek: T;
    function IsEmpty: Boolean;
    property Count: Integer read FCount;
  end;

  generic TPair<TKey, TValue> = record
    Key: TKey;
    Value: TValue;
  end;

  generic TMapper<T> = class
  public
    type
      TFunc = function(const X: T): T;
      TTarget = specialize TStack<T>;
    class function Map(const Items: array of T; F: TFunc): TTarget;
  end;

  TIntStack = specialize TStack<Integer>;
  TStringStack = specialize TStack<string>;
  TNamedInt = specialize TPair<string, Integer>;
  TStackOfPairs = specialize TStack<specialize TPair<string, Integer>>;
  TIntMapper = specialize TMapper<Integer>;

generic function Largest<T>(const A, B: T): T;
function Doubled(const X: Integer): Integer;
function Demo: string;

implementation

procedure TStack.Push(const Item: T);
begin
  if FCount = Length(FItems) then
    SetLength(FItems, 2 * FCount + 4);
  FItems[FCount] := Item;
  Inc(FCount);
end;

function TStack.Pop: T;
begin
  if FCount = 0 then
    raise EListError.Create('the stack is empty');
  Dec(FCount);
  Result := FItems[FCount];
end;

function TStack.Peek: T;
begin
  Result := FItems[FCount - 1];
end;

function TStack.IsEmpty: Boolean;
begin
  Result := FCount = 0;
end;

class function TMapper.Map(const Items: array of T; F: TFunc): TTarget;
var
  Item: T;
begin
  Result := TTarget.Create;
  for Item in Items do
    Result.Push(F(Item));
end;

generic function Largest<T>(const A, B: T): T;
begin
  if A > B then
    Result := A
  else
    Result := B;
end;

function Doubled(const X: Integer): Integer;
begin
  Result := 2 * X;
end;

function Demo: string;
var
  Ints: TIntStack;
  Names: TStringStack;
  Pairs: TStackOfPairs;
  Pair: TNamedInt;
begin
  Ints := TIntMapper.Map([1, 2, 3], @Doubled);
  Names := TStringStack.Create;
  Pairs := TStackOfPairs.Create;
  try
    Names.Push('one');
    Names.Push('two');
    Pair.Key := Names.Pop;
    Pair.Value := Ints.Pop;
    Pairs.Push(Pair);
    Result := Pairs.Peek.Key + '=' + IntToStr(Pairs.Peek.Value) + ' ' +
      IntToStr(specialize Largest<Integer>(Ints.Pop, 3)) + ' ' +
      specialize Largest<string>('a', 'b');
  finally
    Pairs.Free;
    Names.Free;
    Ints.Free;
  end;
end;

end.
