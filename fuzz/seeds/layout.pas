program Layout;
type
  TKind = (kA, kB, kC);
  TRec = record
    Len: Byte;
    case TKind of
      kA: (X, Y: Integer);
      kB: (P: ^TRec; Q: array[0..(4 * 2) - 1] of Byte);
      kC: (S: string[High(Byte)]);
  end;
  TView = object(TBase)
    Items: array[Low(TKind)..High(TKind)] of Word;
    function At(I: Integer): Pointer; virtual;
    procedure Draw(var R: TRec), Show;
  end;
var
  r: TRec;
  c: Char;
begin
  case r.Len of
    0: Write((r.X):5, ' ', (r.Y + 1):3);
    1, 2..4: WriteLn(Abs(r.X):4:1);
  else
    if (c >= 'a') and (c <= 'z') then c := Chr(Ord(c) - 32) else c := ^M;
  end;
  r.S := 'a'#13#10'b'^G + #$41;
  asm
    ; mov ax, 1
    db "x""y", 0
  @loop: dec cx; jnz @loop
  end;
  {$IFDEF DEBUG} WriteLn('done') {$ENDIF}
end.
