program Seeds;
{$R-,S+}
uses Crt, Dos;
const
  Max = 10; Msg = 'It''s'#13#10'done'^G;
type
  PNode = ^TNode;
  TNode = record
    Next: PNode;
    case Kind: Byte of
      0: (I: Integer);
      1: (R: Real; S: string[20]);
  end;
  TBase = object
    X: Integer;
    constructor Init(AX: Integer);
    procedure Show; virtual;
  private
    Y: Word;
  end;
var
  A: array[1..Max] of TNode;
  P: procedure(X: Integer);
  F: Real;

constructor TBase.Init(AX: Integer);
begin
  X := AX
end;

procedure TBase.Show;
begin
  WriteLn(X:5, ' ', Y)
end;

procedure Fast(var B; N: Word); assembler;
asm
  push ds
  lds si, B
  mov cx, N
  cld
@@1:
  lodsb
  and al, not 10h
  shl ax, 4
  rep movsb
  db "ab", 0
  pop ds
end;

function Twice(N: Integer): Integer; forward;

function Twice(N: Integer): Integer;
begin
  Twice := N * 2;
end;

var i: Integer; c: Char;
begin
  F := 1.5e-3 + $FF;
  for i := 1 to Max do
    if i mod 2 = 0 then A[i].Kind := 0 else
    begin
      A[i].Kind := 1;
      A[i].R := i / 3
    end;
  i := 0;
  while i < Max do Inc(i);
  repeat Dec(i) until i = 0;
  with A[1] do I := 3;
  case c of
    'a'..'z', '_': WriteLn('letter');
    #13, ^M: ;
  else
    WriteLn('other');
  end;
  {$IFDEF DEBUG} WriteLn('debug'); {$ENDIF}
  (* gone *) { gone too }
end.
