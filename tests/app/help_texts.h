// The help screens as the user sees them (UTF-8), line by line, for the tests of the screens.
#pragma once

#include <string>
#include <vector>

namespace help_texts {

inline const std::vector<std::string> Italian = {
    "Sintassi: ",
    "  VELMFMT [in_file[.pas]] [out_file[.vmf]] [-l(i,e)] [-kn] [-vn] [-sn] [-p(+,-)]",
    "        in_file      : File da indentare \"sorgente\"",
    "        out_file     : File indentato che si vuole ottenere \"destinatario\"",
    "        -k[1,2,3,4]  : (default -k1)",
    "                -k1  : Usa dizionario interno per le \"parole riservate\"",
    "                -k2  : Parole riservate MAIUSCOLO",
    "                -k3  : Parole riservate minuscolo",
    "                -k4  : Lascia le parole riservate così come sono",
    "        -v[1,2,3,4]  : (default -v4)",
    "                -v1  : Variabili inizianti con Maiuscola",
    "                -v2  : Variabili in MAIUSCOLO",
    "                -v3  : Variabili minuscolo",
    "                -v4  : Lascia le variabili così come sono",
    "        -sN          : Usa N spazi di indentatura (default N=2)",
    "        -p(+,-)      : (default -p+)",
    "                -p+  : Usa divisore procedure",
    "                -p-  : Non usare divisore procedure",
    "        -h           : Questa schermata di help",
    "        -l(i,e)      : Seleziona lingua (i = italiano, e = inglese) (def. -li)",
    "        --help       : Tutte le opzioni, e le modalit\xc3\xa0 --stdout, --in-place, --check",
};

inline const std::vector<std::string> English = {
    "Sintax:",
    "  VELMFMT [in_file[.pas]] [out_file[.vmf]] [-l(i,e)] [-kn] [-vn] [-sn] [-p(+,-)]",
    "        in_file      : file that I must indent (source)",
    "        out_file     : new file indented (target)",
    "        -k[1,2,3,4]  : (default -k1)",
    "                -k1  : Use internal dictionary for keywords",
    "                -k2  : Keywords UPPER",
    "                -k3  : Keywords Lower",
    "                -k4  : Let stay keyword as they are. (Ignore case)",
    "        -v[1,2,3,4]  : (default -v4)",
    "                -v1  : Variables starting with 1st char Upper",
    "                -v2  : Variables UPPER",
    "                -v3  : Variables lower",
    "                -v4  : Let stay variables as they are. (Ignore case)",
    "        -sN          : Use N spaces for indent (default N=2)",
    "        -p(+,-)      : (default -p+)",
    "                -p+  : Use procedure divisor",
    "                -p-  : Don' t use procedure divisor",
    "        -h           : This help screen",
    "        -l(i,e)      : Select language (i = italian, e = english) (def. -li)",
    "        --help       : All the options, and the modes --stdout, --in-place, --check",
};

// The lines, each ended by CR LF.
inline std::string Joined(const std::vector<std::string>& Lines) {
  std::string S;
  for (const std::string& L : Lines) S += L + "\r\n";
  return S;
}

}  // namespace help_texts
