unit Seeds2;
interface
uses Objects;
type
  TShape = object(TObject)
    function Area: Real; virtual;
  end;
procedure Run(const S: string);
implementation
function TShape.Area: Real;
begin
  Area := 0
end;
procedure Run(const S: string);
var i: Integer;
begin
  for i := Length(S) downto 1 do
    case S[i] of
      '0'..'9': Write(S[i]);
    end
end;
begin
end.
