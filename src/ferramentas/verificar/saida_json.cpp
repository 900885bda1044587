// The check as one JSON object, for scripts.
#include "ferramentas/comum/json.h"
#include "ferramentas/verificar/verificar.h"

namespace horarios::ferramentas::verificar {

namespace {

// Called once for erros and once for avisos, so each finding lands in exactly one of the two
// arrays, in the order Compor left them: by byte position in the catalogue.
Json Constatacoes(const Verificacao& v, bool erros) {
  Json r = Json::array();
  for (const Constatacao& c : v.constatacoes) {
    if (c.erro != erros) continue;
    Json o = Json::object();
    o["linha"] = c.linha;
    o["coluna"] = c.coluna;
    o["mensagem"] = c.mensagem;
    r.push_back(std::move(o));
  }
  return r;
}

Json Incoerencia(const Verificacao& v) {
  Json o = Json::object();
  if (v.incoerenciaExata) {
    o["linhas"] = v.linhasIncoerencia;
  } else {
    // Null tells a script that the count is not exact, while "pelo_menos" still carries the
    // figure: an exact 20000 gives 20000 in both, an inexact one gives null and 20000.
    o["linhas"] = nullptr;
  }
  o["pelo_menos"] = v.linhasIncoerencia;
  o["bytes"] = v.bytesIncoerencia;
  Json pares = Json::array();
  for (const ParDeIncoerencia& p : v.paresIncoerencia) {
    Json par = Json::object();
    par["disciplina"] = p.disciplina;
    par["outra_disciplina"] = p.outra;
    par["turma"] = p.turma;
    par["linhas"] = p.linhas;
    par["bytes"] = p.bytes;
    pares.push_back(std::move(par));
  }
  o["pares"] = std::move(pares);
  return o;
}

}  // namespace

std::string JsonDaVerificacao(const Verificacao& v, bool soAscii) {
  Json o = Json::object();
  o["erros"] = Constatacoes(v, true);
  o["avisos"] = Constatacoes(v, false);
  o["avisos_duracao"] = v.avisosDuracao;
  o["avisos_incoerencia"] = Incoerencia(v);
  // Three outcomes: true, false, or null when the check did not settle it, so null must not be
  // read as false.
  if (v.avisoMaximo) {
    o["aviso_maximo_horarios"] = *v.avisoMaximo;
  } else {
    o["aviso_maximo_horarios"] = nullptr;
  }
  o["estado_horarios"] = v.estadoHorarios;
  return EscreverJson(o, soAscii) + "\n";
}

}  // namespace horarios::ferramentas::verificar
