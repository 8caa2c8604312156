{ Demo: a Delphi-style program over the two units, told Object Pascal by its name. }
program Demo;

{$mode delphi}

uses SysUtils, Shapes, Vectors;

type
  TColour = (red, green, blue);

var
  List: TShapeList;
  Circle: TCircle;
  Stack: TStack<Integer>;
  Colour: TColour;
  Sum: TVector;

begin
  List := TShapeList.Create;
  try
    Circle := TCircle.Create('disc', skCircle);
    Circle.Radius := 2;
    List.Add(Circle);
    List.Add(TSquare.Create('tile', skSquare));
    TSquare(List[1]).Side := 3;
    WriteLn(List[0].Describe);
    WriteLn(List.Total:0:2);
    try
      List[1].Name := '';
    except
      on E: EShapeError do
        WriteLn('refused: ', E.Message);
    end;
  finally
    List.Free;
  end;
  Stack := TStack<Integer>.Create;
  try
    Stack.Push(1);
    Stack.Push(2);
    WriteLn(Stack.Pop + Stack.Pop);
  finally
    FreeAndNil(Stack);
  end;
  for Colour := Low(TColour) to High(TColour) do
    WriteLn(Ord(Colour), ' ', Colour);
  Sum := SumAll([TVector.Create(1, 2), TVector.Create(3, 4).Scaled(2)]);
  WriteLn(Sum.X:0:1, ' ', Sum.Y:0:1, ' ', Sum.Length:0:3);
end.
