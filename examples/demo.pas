{ demo.pas: a small shape list, written carelessly on purpose, for Velmora to tidy up.
  Ordinary comments such as this one do not survive formatting; directives do. }
PROGRAM Demo;
{$R-} {$S-}
{$IFDEF FPC} {$ASMMODE INTEL} {$ENDIF}

const MaxShapes=3; Title='Shapes';
      HalfTurn = 3.14159;
TYPE
  TKind=(kCircle,kRect,kNone);
  TShape=record
           Name:string[12];
    case Kind:TKind of
      kCircle:(Radius:Real);
        kRect:(Width,Height:Real);
      kNone:()
  end;

 TCounter=OBJECT
 private
   Count:Integer;
 public
   constructor Init(Start:Integer);
   procedure Step(By:Integer); virtual;
   FUNCTION Value:Integer;
 end;

Var Shapes:array[1..MaxShapes] of TShape;
    i:integer; Total:real;   (* running sum *)
    Counter:TCounter;

constructor TCounter.Init(Start:Integer);
begin Count:=Start end;

procedure TCounter.Step(By:Integer);
begin
if By>0 then Count:=Count+By
else
  IF By<0 then begin
      if Count+By<0 then Count:=0 else Count:=Count+By;
  end
  else writeln('nothing to do');
end;

function TCounter.Value:Integer;
begin Value:=Count; end;

function Area(var S:TShape):Real;
begin
CASE S.Kind OF
kCircle: Area:=HalfTurn*S.Radius*S.Radius;
   kRect: Area:=S.Width*S.Height;
 else Area:=0;
end;
end;

procedure Scramble(var W:Word);
var V:Word;
begin
V:=W;
  asm
  mov ax,V
    mov cx,3
  @Again:
      shl ax,1
    dec cx
  jnz @Again
    xor ax,$5A5A
  mov V,ax
  end;
W:=V;
end;

var Check:Word;
BEGIN
  with Shapes[1] do begin Name:='disc'; Kind:=kCircle; Radius:=1.5 end;
  with Shapes[2] do begin Name:='tile'; Kind:=kRect; Width:=2; Height:=3 end;
    Shapes[3].Name:='nothing'; Shapes[3].Kind:=kNone;
  Total:=0;
  FOR i:=1 TO MaxShapes DO Total:=Total+Area(Shapes[i]);
  WriteLn(Title,': ',Total:0:2);
  Counter.Init(0);
  repeat Counter.Step(4) until Counter.Value>=10;
  i:=Counter.Value;
  while i>6 do begin Counter.Step(-5); i:=i-5 end;
  Counter.Step(0);
  Check:=Counter.Value; Scramble(Check);
  WriteLn('counter ',Counter.Value,', check ',Check);
END.
