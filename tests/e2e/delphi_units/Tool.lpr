{ Tool: a Lazarus-style objfpc program over the objfpc units, with nested routines and a goto. }
program Tool;

{$mode objfpc}{$H+}
{$goto on}

uses
  {$ifdef UNIX}
  cthreads,
  {$endif}
  SysUtils, Classes, Accounts, Events, Helpers, Containers, Parsing;

type
  TListener = class
    Heard: Integer;
    procedure Heard1(Sender: TObject);
    procedure Double(Sender: TObject; var Value: Integer);
  end;

procedure TListener.Heard1(Sender: TObject);
begin
  Inc(Heard);
end;

procedure TListener.Double(Sender: TObject; var Value: Integer);
begin
  Value := TBus.Twice(Value);
end;

procedure Run;
var
  Account: TAccount;
  Bus: TLoudBus;
  Listener: TListener;
  Names: TStringList;
  P: TPoint2;
  N, Value: Integer;
  Day: TWeekDay;

  function Show(const What: string): Integer;
  begin
    WriteLn(What);
    Result := Length(What);
  end;

label
  Skip;
begin
  Account := OpenAccount(TSavings, 'Ada');
  try
    Account.Deposit(5000);
    Account.Deposit('250');
    if not Account.Withdraw(9000) then
      Show('refused') // too much
    else
      Show('paid');
    TSavings(Account).AddInterest;
    Show(Account.ToString);
  finally
    Account.Free;
  end;
  Bus := TLoudBus.Create;
  Listener := TListener.Create;
  try
    Bus.OnPing := @Listener.Heard1;
    Bus.OnValue := @Listener.Double;
    Bus.Ping(3);
    Bus.Ping('done');
    WriteLn(Listener.Heard, ' ', Bus.Ask(21), ' ', Pick(4, 2, @Ascending));
  finally
    Listener.Free;
    Bus.Free;
  end;
  P.X := 3;
  P.Y := -4;
  P.Swap;
  N := 7;
  WriteLn(P.ToString, ' ', P.Manhattan, ' ', N.Squared, ' ', N.IsEven, ' ', N.Times('ab'));
  Names := TStringList.Create;
  try
    Names.AddMany(['pear', 'apple', 'fig']);
    with Names.SortedCopy do
      try
        WriteLn(Joined(', '));
      finally
        Free;
      end;
  finally
    Names.Free;
  end;
  for Day in TWeekDay do
    if Day.IsWeekend then
      WriteLn(Ord(Day), ' ', Ord(Day.Next));
  WriteLn(Demo);
  N := 0;
  if Safely('1 + 2 * 3', Value) then
    N := Value;
  if N = 0 then
    goto Skip;
  WriteLn(N, ' ', Command('HELP'), ' ', Command('rust'));
Skip:
  WriteLn(Evaluate('10 - 4'));
end;

begin
  Run;
end.
