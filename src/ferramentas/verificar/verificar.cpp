#include "ferramentas/verificar/verificar.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "ferramentas/comum/frases.h"
#include "ferramentas/comum/mensagens.h"
#include "ferramentas/comum/silencioso.h"
#include "ferramentas/verificar/analise.h"
#include "ferramentas/verificar/capacidade.h"
#include "ferramentas/verificar/incoerencia.h"
#include "ferramentas/verificar/paragem.h"
#include "ferramentas/verificar/reparos.h"
#include "ferramentas/verificar/verificador.h"
#include "input/leitor.h"
#include "model/catalogo.h"
#include "model/erro.h"

namespace horarios::ferramentas::verificar {

namespace {

// One reading of the catalogue by horarios's reader, the checker watching.
struct Leitura {
  std::unique_ptr<Catalogo> cat = std::make_unique<Catalogo>();
  std::unique_ptr<Verificador> verificador;
  std::optional<Parada> parada;
  bool lida = true;  // false: the host failed to read
};

std::unique_ptr<Leitura> Ler(Entrada& entrada, const Analise& analise, const std::vector<Reparo>& reparos) {
  auto r = std::make_unique<Leitura>();
  r->verificador = std::make_unique<Verificador>(*r->cat, entrada, analise, reparos);
  FonteDeEntrada fonte(entrada);
  try {
    LerCatalogo(fonte, *r->cat, r->verificador->Consola(), r->verificador.get());
  } catch (const Parada& p) {
    r->parada = p;
    r->lida = r->verificador->ErroDaParada(p);
  }
  return r;
}

// The readings past each erro that can be mended, until one reads to the
// end, stops where the reading cannot go on, or `maxErros` are found (then
// *limite). `reparada` is the input with `reparos` laid over it, one for each
// erro passed; the readings keep it. The findings of the readings passed on
// the way go to *passados (a finding at a token mended later is found only
// before it was); the last reading is returned.
std::unique_ptr<Leitura> LerAdiante(std::unique_ptr<Leitura> ultima, Entrada& reparada, const Analise& analise,
                                    std::vector<Reparo>& reparos, int maxErros, std::vector<Achado>* passados,
                                    bool* limite) {
  while (ultima->parada && ultima->verificador->ReparoDaParada()) {
    if (static_cast<int>(reparos.size()) + 1 >= maxErros) {
      *limite = true;
      break;
    }
    reparos.push_back(*ultima->verificador->ReparoDaParada());
    std::unique_ptr<Leitura> seguinte = Ler(reparada, analise, reparos);
    // Each reading must get further, or the mend did not take.
    if (!seguinte->lida || (seguinte->parada && seguinte->parada->posicao.byte <= ultima->parada->posicao.byte)) {
      reparos.pop_back();
      break;
    }
    passados->insert(passados->end(), ultima->verificador->achados.begin(), ultima->verificador->achados.end());
    ultima = std::move(seguinte);
  }
  return ultima;
}

// "o erro da linha 5 estiver corrigido", "os erros das linhas 5 e 12 estiverem corrigidos".
std::string Corrigidos(const std::vector<int64_t>& linhas) {
  if (linhas.size() == 1) return fmt::format("o erro da linha {} estiver corrigido", linhas[0]);
  std::vector<std::string> itens;
  for (int64_t l : linhas) itens.push_back(fmt::format("{}", l));
  return fmt::format("os erros das linhas {} estiverem corrigidos", Enumeracao(itens));
}

Escolhas EscolhasDe(const Catalogo& cat, const Testemunha& w) {
  Escolhas e{};
  for (int i = 1; i <= cat.NumDisciplinas; ++i) {
    e[static_cast<std::size_t>(i)] = w.turma[static_cast<std::size_t>(i)] - cat.Disciplinas[i].PrimeiraTurma + 1;
  }
  return e;
}

// What horarios's search will write and where it stops, on a catalogue read
// to the end. The findings go to `verificador`, with `depois` after them;
// with `v`, the figures too (for the catalogue as it is, not as mended). The
// text of a line to stand beside the summary, when there is one.
std::vector<std::string> Prever(const Catalogo& cat, const Opcoes& opcoes, Verificador& verificador,
                                std::string_view depois, Verificacao* v) {
  if (!opcoes.procura) return {};
  std::optional<Testemunha> w;
  int estado = 0;
  if (ProcuraPodeParar(cat)) {
    // The first timetable whose evaluation stops is the stop of horarios's
    // search; when it cannot be found within the budget, horarios's own
    // search decides, at its own cost, and the stop is not placed.
    bool decidido = false;
    w = PrimeiraParagem(cat, opcoes.orcamentoTestemunha, &decidido);
    if (w) estado = w->estado;
    if (!decidido) {
      auto lista = std::make_unique<ListaHorarios>();
      std::optional<Parada> p = ProcurarSilencioso(cat, *lista);
      if (p && (p->estado == kErroIntervalo || p->estado == kErroTransbordo)) estado = p->estado;
    }
    if (estado != 0) verificador.AvisoDaProcura(estado, w, depois);
  }
  const bool colocada = estado == 0 || w.has_value();
  const std::optional<Escolhas> ate = w ? std::optional<Escolhas>(EscolhasDe(cat, *w)) : std::nullopt;
  explicar::PrazoRelogio relogio(opcoes.tempoDasContagens);
  Incoerencias inc;
  inc.exata = false;  // before a stop not placed, the lines are not known
  if (colocada) inc = ContarIncoerencias(cat, ate, opcoes.prazo ? *opcoes.prazo : relogio);
  std::vector<std::string> linhas;
  if (inc.linhas > 0) {
    if (std::string l = verificador.AvisoDeIncoerencia(inc, depois); !l.empty()) linhas.push_back(std::move(l));
  }
  explicar::PrazoRelogio relogio2(opcoes.tempoDasContagens);
  const std::optional<bool> maximo =
      colocada ? AvisoDeCapacidade(cat, ate, opcoes.prazo ? *opcoes.prazo : relogio2) : std::nullopt;
  if (maximo.value_or(false) && depois.empty()) {
    linhas.push_back("o horarios escreve 'Aviso: Número máximo de horários (1000) atingido': chegam à sua "
                     "lista pelo menos 1000 horários, e o relatório mostra os 1000 melhores");
  }
  if (v == nullptr) return linhas;
  v->estadoHorarios = estado;
  v->linhasIncoerencia = inc.linhas;
  v->incoerenciaExata = inc.exata;
  v->bytesIncoerencia = inc.bytes;
  for (const ParIncoerente& p : inc.pares) {
    v->paresIncoerencia.push_back({verificador.NomeEmTexto(cat.Disciplinas[p.disciplina].Nome.Vista()),
                                   verificador.NomeEmTexto(cat.Disciplinas[p.outra].Nome.Vista()),
                                   verificador.NomeEmTexto(p.nome), p.linhas, p.bytes});
  }
  v->avisoMaximo = maximo;
  return linhas;
}

}  // namespace

namespace {

// How the reading went, for the summary.
struct Curso {
  std::optional<PosicaoTexto> primeiraParada;  // where horarios stops while reading
  bool paradaFinal = false;   // the reading stopped at an erro it could not go past
  bool limiteDeErros = false;
};

// For a duration aviso that horarios writes only past erros, which they are:
// "; o horarios só o escreve quando os erros das linhas 5 e 12 estiverem corrigidos".
std::string AntesDeEscrito(const std::vector<const Achado*>& erros, int64_t escrito) {
  std::vector<int64_t> linhas;
  for (const Achado* e : erros) {
    if (e->pos.byte < escrito) linhas.push_back(e->pos.linha);
  }
  if (linhas.empty()) return {};
  return fmt::format("; o horarios só o escreve quando {}", Corrigidos(linhas));
}

// The findings in file order, one line each, the lines about what horarios
// writes beside them, and the summary line.
void Compor(std::string_view nome, const Catalogo& cat, std::vector<Achado> achados, const Curso& curso,
            const std::vector<std::string>& linhas, Verificacao& v) {
  std::stable_sort(achados.begin(), achados.end(), [](const Achado& a, const Achado& b) {
    return a.pos.byte != b.pos.byte ? a.pos.byte < b.pos.byte : a.ordem < b.ordem;
  });
  // Each reading past an erro finds again what the ones before it found.
  std::set<std::tuple<int64_t, bool, std::string>> vistos;
  std::vector<Achado> unicos;
  for (Achado& a : achados) {
    if (vistos.emplace(a.pos.byte, a.erro, a.texto).second) unicos.push_back(std::move(a));
  }
  achados = std::move(unicos);
  // Nothing after the last erro when the reading stopped there: it reads no further.
  if (curso.paradaFinal) {
    auto erro = std::find_if(achados.rbegin(), achados.rend(), [](const Achado& a) { return a.erro; });
    if (erro != achados.rend()) achados.erase(erro.base(), achados.end());
  }
  std::vector<const Achado*> erros;
  for (const Achado& a : achados) {
    if (a.erro) erros.push_back(&a);
  }
  bool depoisDoPrimeiro = false, primeiroErro = true;
  Texto t;
  for (Achado& a : achados) {
    if (a.duracao) a.texto.append(AntesDeEscrito(erros, a.escrito));
    // Past the first erro, horarios gets to an erro only once the ones before are mended.
    if (a.erro) {
      a.texto.append(fmt::format("; o horarios {} aqui com o estado {}", primeiroErro ? "termina" : "terminaria", a.estado));
      primeiroErro = false;
    }
    const bool depois = curso.primeiraParada && a.pos.byte > curso.primeiraParada->byte;
    depoisDoPrimeiro = depoisDoPrimeiro || depois;
    t("{}:{}:{}: {}: {}\n", nome, a.pos.linha, a.pos.coluna, a.erro ? "erro" : "aviso", a.texto);
    (a.erro ? v.erros : v.avisos) += 1;
    v.constatacoes.push_back({a.pos.linha, a.pos.coluna, a.erro, std::move(a.texto)});
  }
  for (const std::string& l : linhas) t("{}: {}\n", nome, l);
  if (v.erros + v.avisos == 0) {
    t("{}: nenhum problema encontrado ({}, {}, {})\n", nome, Plural(cat.NumDisciplinas, "disciplina", "disciplinas"),
      Plural(cat.TotalTurmas, "turma", "turmas"), Plural(cat.TotalAulas, "aula", "aulas"));
  } else {
    t("{}: ", nome);
    if (v.erros > 0) t << Plural(v.erros, "erro", "erros") << (v.avisos > 0 ? ", " : "");
    if (v.avisos > 0) t << Plural(v.avisos, "aviso", "avisos");
    if (depoisDoPrimeiro) {
      t("; o horarios para no primeiro erro, na linha {}, e o que está depois dele foi lido supondo os erros "
        "corrigidos",
        curso.primeiraParada->linha);
    }
    if (curso.limiteDeErros) t << "; a verificação parou aqui, com demasiados erros";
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
  std::vector<Reparo> reparos;
  std::unique_ptr<Leitura> leitura = Ler(entrada, analise, reparos);
  if (!leitura->lida) {
    v.estado = 3;
    v.erroLeitura = leitura->parada->estado;
    return v;
  }
  // What horarios itself does: this first reading is its own.
  Curso curso;
  if (leitura->parada) curso.primeiraParada = leitura->parada->posicao;
  v.avisosDuracao = leitura->verificador->AvisosDeDuracao();
  v.estadoHorarios = leitura->parada ? leitura->parada->estado : 0;
  std::vector<Achado> passados;
  EntradaReparada reparada(entrada, reparos);
  leitura = LerAdiante(std::move(leitura), reparada, analise, reparos, opcoes.maxErros, &passados, &curso.limiteDeErros);
  curso.paradaFinal = leitura->parada.has_value();
  Verificador& verificador = *leitura->verificador;
  verificador.AvisosDoFicheiro();
  std::vector<std::string> linhas;
  if (!curso.primeiraParada) {
    linhas = Prever(*leitura->cat, opcoes, verificador, "", &v);
  } else if (!curso.paradaFinal) {
    // What the search would do once the erros passed are mended as supposed.
    std::vector<int64_t> linhasDosErros;
    for (const Achado& a : passados) {
      if (a.erro) linhasDosErros.push_back(a.pos.linha);
    }
    const bool palpite = std::any_of(reparos.begin(), reparos.end(), [](const Reparo& r) { return r.palpite; });
    Prever(*leitura->cat, opcoes, verificador,
           fmt::format(" (quando {}{})", Corrigidos(linhasDosErros),
                       palpite ? "; uma estimativa, com valores supostos no lugar dos que não se leram" : ""),
           nullptr);
  }
  std::vector<Achado> achados = std::move(passados);
  achados.insert(achados.end(), verificador.achados.begin(), verificador.achados.end());
  Compor(nome, *leitura->cat, std::move(achados), curso, linhas, v);
  return v;
}

Verificacao VerificarBytes(std::string_view nome, std::string_view bytes, const Opcoes& opcoes) {
  // The view is used only during the call, so bytes need not live longer than that.
  EntradaMemoria entrada(bytes);
  return Verificar(nome, entrada, opcoes);
}

}  // namespace horarios::ferramentas::verificar
