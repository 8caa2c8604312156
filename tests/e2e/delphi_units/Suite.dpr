{ Suite: a Delphi program without a mode directive (its name says Delphi; compiled with -Mdelphi) over the Delphi units. }
program Suite;

{$APPTYPE CONSOLE}

uses
  SysUtils,
  Generics.Collections,
  Services in 'Services.pas',
  Money in 'Money.pas',
  Registry in 'Registry.pas',
  Config in 'Config.pas';

var
  Host: IInterface;
  A, B: TMoney;
  Figure: TFigure;
  Overlay: TOverlay;
  Users: TRepository<TUser>;
  Factory: TFactory<TUser>;
  Scores: TScores;
  Name: string;
  Value: Integer;

begin
  Host := NewHost;
  WriteLn(Describe(Host));
  A := TMoney.Make(1250, ccEUR);
  B := 300;
  WriteLn((A + B * 2).ToString, ' ', (A - B).ToString, ' ', A < B, ' ', A = B);
  try
    WriteLn((A + TMoney.Make(1, ccUSD)).ToString);
  except
    on E: EMoney do
      WriteLn('refused: ', E.Message);
  end;
  Figure.Tag := stRect;
  Figure.Width := 2;
  Figure.Height := 3;
  Figure.Filled := True;
  Overlay.AsInt := $01020304;
  WriteLn(FigureArea(Figure):0:1, ' ', Overlay.Lo, ' ', Overlay.Bytes[3],
    ' ', SameCurrencies([ccEUR, ccUSD], [ccEUR]));
  Factory := TFactory<TUser>.Create;
  Users := TRepository<TUser>.Create;
  Scores := TScores.Create;
  try
    Users.Add(Factory.New);
    Users.Add(Factory.New);
    Users[1].Name := 'bob';
    WriteLn(Users.Count, ' ', Users[1].Id, ' ', Users[1].Name);
    Scores.Add('ann', 3);
    Scores.Add('bob', 5);
    Scores.Add('ann', 7);
    for Name in Scores.Names do
      WriteLn(Name, ' ', Scores.Best(Name));
    for Value in Sorted([5, 1, 4]) do
      Write(Value, ' ');
    WriteLn;
  finally
    Scores.Free;
    Users.Free;
    Factory.Free;
  end;
  Global['colour'] := 'red';
  Global.Lower := 2;
  WriteLn(Global['colour'], ' ', Global.Lower, ' ', Global.Upper, ' ', Global.Cells[2, 1], ' ', Lookups);
  try
    WriteLn(Global['missing']);
  except
    on E: Exception do
      WriteLn(E.ClassName, ': ', E.Message);
  end;
end.
