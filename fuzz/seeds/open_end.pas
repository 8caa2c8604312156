unit Open;
interface
const
  Msg = 'It''s'#13;
implementation
begin
  if Msg <> '' then
    WriteLn(Msg, 'left open