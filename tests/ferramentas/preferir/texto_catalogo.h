// A catalogue built in code as the text horarios reads back to it, and the
// companions run in-process on their arguments.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ferramentas/comum/programa.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::preferir::teste {

// Minutes (any sign) as the HHMM number the reader turns back into them.
inline int32_t Hhmm(int32_t minutos) { return (minutos / 60) * 100 + minutos % 60; }

inline std::string TextoDe(const Catalogo& cat) {
  std::string r = std::to_string(cat.NumDisciplinas) + "\n";
  for (int d = 1; d <= cat.NumDisciplinas; ++d) {
    r.append(cat.Disciplinas[d].Nome.Vista()).append("\n");
    r.append(std::to_string(cat.Disciplinas[d].NumTurmas)).append("\n");
    for (int c = 1; c <= cat.TurmasDe(d); ++c) {
      const Turma& t = cat.Turmas[cat.TurmaEscolhida(d, c)];
      r.append(t.Nome.Vista()).append("\n");
      r.append(std::to_string(t.Vagas)).append("\n").append(std::to_string(t.NumAulas)).append("\n");
      for (int k = 0; k < cat.AulasDe(cat.TurmaEscolhida(d, c)); ++k) {
        const Aula& a = cat.Aulas[t.PrimeiraAula + k];
        r.append(std::to_string(a.Dia)).append(" ").append(std::to_string(Hhmm(a.Inicio))).append(" ");
        r.append(std::to_string(Hhmm(a.Fim - a.Inicio))).append("\n");
      }
    }
  }
  return r;
}

struct Corrida {
  int estado;
  std::string saida, erro;
};

// A program in-process on `args`, `entrada` on its standard input.
inline Corrida Rodar(int (*correr)(std::span<const std::string>, Ambiente&), std::vector<std::string> args,
                     std::string entrada = "", Codificacao cod = Codificacao::Utf8) {
  AmbienteEmMemoria a;
  a.entrada = std::move(entrada);
  a.cod = cod;
  const int estado = correr(args, a);
  return {estado, a.saida, a.erro};
}

}  // namespace horarios::ferramentas::preferir::teste
