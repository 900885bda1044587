#include "ferramentas/verificar/verificar.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/verificar/analise.h"
#include "ferramentas/verificar/paragem.h"
#include "ferramentas/verificar/verificador.h"
#include "input/leitor.h"
#include "model/catalogo.h"
#include "model/erro.h"

namespace horarios::ferramentas::verificar {

namespace {

// The stop of horarios's search, if any: the first timetable whose
// evaluation stops; when that cannot be settled within the budget,
// horarios's own search decides, at its own cost.
void VerificarProcura(const Catalogo& cat, const Opcoes& opcoes, Verificador& verificador) {
  if (!opcoes.procura || !ProcuraPodeParar(cat)) return;
  bool decidido = false;
  std::optional<Testemunha> w = PrimeiraParagem(cat, opcoes.orcamentoTestemunha, &decidido);
  if (decidido) {
    if (w) verificador.AvisoDaProcura(w->estado, w);
    return;
  }
  auto lista = std::make_unique<ListaHorarios>();
  if (std::optional<Parada> p = ProcurarSilencioso(cat, *lista)) {
    if (p->estado == kErroIntervalo || p->estado == kErroTransbordo) verificador.AvisoDaProcura(p->estado, std::nullopt);
  }
}

// The findings in file order, one line each, and the summary line.
void Escrever(std::string_view nome, const Catalogo& cat, std::vector<Achado>& achados, Verificacao& v) {
  std::stable_sort(achados.begin(), achados.end(), [](const Achado& a, const Achado& b) {
    return a.pos.byte != b.pos.byte ? a.pos.byte < b.pos.byte : a.ordem < b.ordem;
  });
  // Nothing after the erro: horarios reads no further.
  auto erro = std::find_if(achados.begin(), achados.end(), [](const Achado& a) { return a.erro; });
  if (erro != achados.end()) achados.erase(erro + 1, achados.end());
  Texto t;
  for (const Achado& a : achados) {
    t("{}:{}:{}: {}: {}\n", nome, a.pos.linha, a.pos.coluna, a.erro ? "erro" : "aviso", a.texto);
    (a.erro ? v.erros : v.avisos) += 1;
  }
  if (v.erros + v.avisos == 0) {
    t("{}: nenhum problema encontrado ({}, {}, {})\n", nome, Plural(cat.NumDisciplinas, "disciplina", "disciplinas"),
      Plural(cat.TotalTurmas, "turma", "turmas"), Plural(cat.TotalAulas, "aula", "aulas"));
  } else {
    t("{}: ", nome);
    if (v.erros > 0) t << Plural(v.erros, "erro", "erros") << (v.avisos > 0 ? ", " : "");
    if (v.avisos > 0) t << Plural(v.avisos, "aviso", "avisos");
    t << "\n";
  }
  v.texto = t.Tirar();
  v.estado = v.erros > 0 ? 2 : v.avisos > 0 ? 1 : 0;
}

}  // namespace

Verificacao Verificar(std::string_view nome, Entrada& entrada, const Opcoes& opcoes) {
  Verificacao v;
  Analise analise;
  if (int erro = Analisar(entrada, &analise); erro != 0) {
    v.estado = 3;
    v.erroLeitura = erro;
    return v;
  }
  auto cat = std::make_unique<Catalogo>();
  Verificador verificador(*cat, entrada, analise);
  FonteDeEntrada fonte(entrada);
  SaidaNula nula;
  std::optional<Parada> parada;
  try {
    LerCatalogo(fonte, *cat, nula, &verificador);
  } catch (const Parada& p) {
    parada = p;
  }
  if (parada && !verificador.ErroDaParada(*parada)) {
    v.estado = 3;
    v.erroLeitura = parada->estado;
    return v;
  }
  verificador.AvisosDoFicheiro();
  if (!parada) VerificarProcura(*cat, opcoes, verificador);
  Escrever(nome, *cat, verificador.achados, v);
  return v;
}

Verificacao VerificarBytes(std::string_view nome, std::string_view bytes, const Opcoes& opcoes) {
  EntradaMemoria entrada(bytes);
  return Verificar(nome, entrada, opcoes);
}

}  // namespace horarios::ferramentas::verificar
