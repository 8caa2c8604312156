{ Helpers: objfpc class, record and type helpers, with a helper that extends another. }
{$mode objfpc}{$H+}
{$modeswitch advancedrecords}
{$modeswitch typehelpers}
unit Helpers;

interface

uses
  SysUtils, Classes;

type
  TPoint2 = record
    X, Y: Integer;
  end;

  TPoint2Helper = record helper for TPoint2
    function Manhattan: Integer;
    procedure Swap;
    function ToString: string;
  end;

  TIntHelper = type helper for Integer
    function IsEven: Boolean;
    function Squared: Integer; inline;
    function Times(const S: string): string;
  end;

  TStringsHelper = class helper for TStrings
  public
    function Joined(const Sep: string): string;
    procedure AddMany(const Items: array of string);
  end;

  TStringListHelper = class helper(TStringsHelper) for TStringList
    function SortedCopy: TStringList;
  end;

  TWeekDay = (wdMon, wdTue, wdWed, wdThu, wdFri, wdSat, wdSun);

  TWeekDayHelper = type helper for TWeekDay
    function IsWeekend: Boolean;
    function Next: TWeekDay;
  end;

implementation

function TPoint2Helper.Manhattan: Integer;
begin
  Result := Abs(X) + Abs(Y);
end;

procedure TPoint2Helper.Swap;
var
  T: Integer;
begin
  T := X;
  X := Y;
  Y := T;
end;

function TPoint2Helper.ToString: string;
begin
  Result := '(' + IntToStr(X) + ', ' + IntToStr(Y) + ')';
end;

function TIntHelper.IsEven: Boolean;
begin
  Result := not Odd(Self);
end;

function TIntHelper.Squared: Integer;
begin
  Result := Self * Self;
end;

function TIntHelper.Times(const S: string): string;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Self do
    Result += S; // objfpc's += on strings
end;

function TStringsHelper.Joined(const Sep: string): string;
var
  I: Integer;
begin
  Result := '';
  for I := 0 to Count - 1 do
  begin
    if I > 0 then
      Result := Result + Sep;
    Result := Result + Strings[I];
  end;
end;

procedure TStringsHelper.AddMany(const Items: array of string);
var
  S: string;
begin
  for S in Items do
    Add(S);
end;

function TStringListHelper.SortedCopy: TStringList;
begin
  Result := TStringList.Create;
  Result.Assign(Self);
  Result.Sort;
end;

function TWeekDayHelper.IsWeekend: Boolean;
begin
  Result := Self in [wdSat, wdSun];
end;

function TWeekDayHelper.Next: TWeekDay;
begin
  if Self = High(TWeekDay) then
    Result := Low(TWeekDay)
  else
    Result := Succ(Self);
end;

end.
