{ Accounts: an objfpc unit of classes with every visibility, class members and inherited in all its forms. }
{$mode objfpc}{$H+}
unit Accounts;

interface

uses
  SysUtils, Classes;

type
  EAccountError = class(Exception);

  { TAccount keeps a balance in cents }
  TAccount = class(TPersistent)
  strict private
    FOwner: string; // who holds it
    FBalance: Int64;
  strict protected
    procedure Changed; virtual;
  private
    FTag: PtrInt;
    class var FOpened: Integer; // accounts opened so far
  protected
    function GetKind: string; virtual; abstract;
    procedure SetBalance(AValue: Int64); virtual;
  public
    type
      TCents = Int64;
    const
      MaxBalance = 1000000000; // ten million
    class var
      Verbose: Boolean;
    constructor Create(const AOwner: string); virtual; overload;
    constructor Create(const AOwner: string; AOpening: TCents); overload;
    destructor Destroy; override;
    class function Opened: Integer;
    class constructor Init;
    class destructor Done;
    procedure Deposit(Amount: TCents); overload;
    procedure Deposit(const Amount: string); overload;
    function Withdraw(Amount: TCents): Boolean; virtual;
    function ToString: string; override;
    class property OpenedCount: Integer read FOpened;
    property Kind: string read GetKind;
  published
    property Owner: string read FOwner write FOwner;
    property Balance: Int64 read FBalance write SetBalance default 0;
    property Tag: PtrInt read FTag write FTag stored False;
  end;

  TAccountClass = class of TAccount;

  TSavings = class(TAccount)
  private
    FRate: Double;
  protected
    function GetKind: string; override;
  public
    constructor Create(const AOwner: string); override;
    function Withdraw(Amount: TCents): Boolean; override;
    procedure AddInterest;
    property Rate: Double read FRate write FRate;
  end;

  TChecking = class sealed(TAccount)
  protected
    function GetKind: string; override;
    procedure SetBalance(AValue: Int64); override;
  public
    function Withdraw(Amount: TCents): Boolean; override;
  end;

function OpenAccount(AClass: TAccountClass; const AOwner: string): TAccount;

implementation

class constructor TAccount.Init;
begin
  FOpened := 0;
  Verbose := False;
end;

class destructor TAccount.Done;
begin
  FOpened := -1;
end;

constructor TAccount.Create(const AOwner: string);
begin
  inherited Create;
  FOwner := AOwner;
  Inc(FOpened);
end;

constructor TAccount.Create(const AOwner: string; AOpening: TCents);
begin
  Create(AOwner); // the other constructor
  FBalance := AOpening;
end;

destructor TAccount.Destroy;
begin
  Dec(FOpened);
  inherited;
end;

class function TAccount.Opened: Integer;
begin
  Result := FOpened;
end;

procedure TAccount.Changed;
begin
  if Verbose then // say so
    WriteLn(Self.ToString)
  else
    ; // nothing to say
end;

procedure TAccount.SetBalance(AValue: Int64);
begin
  if AValue > MaxBalance then
    raise EAccountError.CreateFmt('%d is too much', [AValue]);
  FBalance := AValue;
  Changed;
end;

procedure TAccount.Deposit(Amount: TCents);
begin
  if Amount <= 0 then
    Exit; // nothing to do
  SetBalance(FBalance + Amount);
end;

procedure TAccount.Deposit(const Amount: string);
begin
  Deposit(StrToInt64(Amount));
end;

function TAccount.Withdraw(Amount: TCents): Boolean;
begin
  if Amount > FBalance then
    Exit(False);
  SetBalance(FBalance - Amount);
  Result := True;
end;

function TAccount.ToString: string;
begin
  Result := Format('%s %s %d', [Kind, FOwner, FBalance]);
end;

constructor TSavings.Create(const AOwner: string);
begin
  inherited Create(AOwner);
  FRate := 0.02;
end;

function TSavings.GetKind: string;
begin
  Result := 'savings';
end;

function TSavings.Withdraw(Amount: TCents): Boolean;
begin
  // savings may not go below a hundred
  if Balance - Amount < 100 then
    Result := False
  else
    Result := inherited Withdraw(Amount);
end;

procedure TSavings.AddInterest;
begin
  Deposit(Round(Balance * FRate));
end;

function TChecking.GetKind: string;
begin
  Result := 'checking';
end;

procedure TChecking.SetBalance(AValue: Int64);
begin
  inherited SetBalance(AValue);
end;

function TChecking.Withdraw(Amount: TCents): Boolean;
begin
  Result := inherited;
end;

function OpenAccount(AClass: TAccountClass; const AOwner: string): TAccount;
begin
  Result := AClass.Create(AOwner);
end;

end.
