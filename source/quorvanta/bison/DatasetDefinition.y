/* The grammar of dataset definitions. The actions hand every value to DatasetDefinitionParser,
   which builds the nodes and checks them; an action whose construct is refused ends the parse. */

%define api.prefix {ds}
%define api.pure full
%define parse.error verbose
%parse-param {DatasetDefinitionParser* parser} {void* scanner}
%lex-param {DatasetDefinitionParser* parser} {void* scanner}

%code requires {
#include <QtGlobal>
class DatasetDefinitionParser;
class MParseNode;
class MCommaNode;
class QString;
}

%code {
/* Every action that yields an expression records it: the last one is the root. */
#define PRODUCED(node) do { if (!(node)) YYERROR; parser->SetRoot(node); } while (0)

#include "expressions/DatasetDefinitionParser.h"
#include "expressions/MCommaNode.h"

#include <QString>

int dslex(DSSTYPE* value, DatasetDefinitionParser* parser, void* scanner);
void dserror(DatasetDefinitionParser* parser, void* scanner, const char* message);
}

%union {
    QString* text;
    qint64 integer;
    double decimal;
    MParseNode* node;
    MCommaNode* list;
}

%token DS_END 0 "$end"
%token <text> STRING_VAL QUOTED_STRING
%token <integer> INTEGER_VAL
%token <decimal> DECIMAL_VAL
%token ','
%left OR
%left AND
%left '=' NOTEQUALS
%left '<' '>' GREATEREQUALS LESSEQUALS
%left '-' '+'
%left '*' '/'
%precedence NEG
%token NOT
%right '^'
%token '$' '(' ')'

%type <node> exp
%type <list> commaexp

%destructor { delete $$; } <text> <list>
/* After a successful parse the start symbol is popped too: the tree survives as the root. */
%destructor { if (!parser->Keeps($$)) delete $$; } <node>

%start exp

%%

commaexp: exp ',' exp { $$ = parser->List($1, $3); if (!$$) YYERROR; }
    | commaexp ',' exp { $$ = parser->Append($1, $3); if (!$$) YYERROR; }
    ;

exp: QUOTED_STRING { $$ = parser->Text($1); PRODUCED($$); }
    | DECIMAL_VAL { $$ = parser->Decimal($1); PRODUCED($$); }
    | INTEGER_VAL { $$ = parser->Integer($1); PRODUCED($$); }
    | '$' '(' QUOTED_STRING ')' { $$ = parser->Reference($3); PRODUCED($$); }
    | '$' '(' commaexp ')' { $$ = parser->ReferenceAt($3); PRODUCED($$); }
    | '(' exp ')' { $$ = $2; PRODUCED($$); }
    | STRING_VAL '(' ')' { $$ = parser->Call($1); PRODUCED($$); }
    | STRING_VAL '(' exp ')' { $$ = parser->Call($1, $3); PRODUCED($$); }
    | STRING_VAL '(' commaexp ')' { $$ = parser->Call($1, $3); PRODUCED($$); }
    | STRING_VAL { $$ = parser->BareName($1); PRODUCED($$); }
    | exp '+' exp { $$ = parser->Binary('+', $1, $3); PRODUCED($$); }
    | exp '-' exp { $$ = parser->Binary('-', $1, $3); PRODUCED($$); }
    | exp '*' exp { $$ = parser->Binary('*', $1, $3); PRODUCED($$); }
    | exp '/' exp { $$ = parser->Binary('/', $1, $3); PRODUCED($$); }
    | exp '^' exp { $$ = parser->Binary('^', $1, $3); PRODUCED($$); }
    | exp '=' exp { $$ = parser->Binary('=', $1, $3); PRODUCED($$); }
    | exp NOTEQUALS exp { $$ = parser->Binary(NOTEQUALS, $1, $3); PRODUCED($$); }
    | exp OR exp { $$ = parser->Binary(OR, $1, $3); PRODUCED($$); }
    | exp AND exp { $$ = parser->Binary(AND, $1, $3); PRODUCED($$); }
    | exp '<' exp { $$ = parser->Binary('<', $1, $3); PRODUCED($$); }
    | exp LESSEQUALS exp { $$ = parser->Binary(LESSEQUALS, $1, $3); PRODUCED($$); }
    | exp '>' exp { $$ = parser->Binary('>', $1, $3); PRODUCED($$); }
    | exp GREATEREQUALS exp { $$ = parser->Binary(GREATEREQUALS, $1, $3); PRODUCED($$); }
    | '-' exp %prec NEG { $$ = parser->Negate($2); PRODUCED($$); }
    ;

%%

void dserror(DatasetDefinitionParser* parser, void*, const char* message)
{
    parser->SyntaxError(message);
}
