/*
 * Turns typed dates into day counts and places weekly lessons on them. LerData is the single gate
 * from text to a date; LerDatas splits a list and passes each piece through it, and DatasEntre
 * flattens the resulting ranges into single days within a term. The weekday and minute functions
 * then work on plain day counts, with no zone involved. Nothing here keeps state between calls.
 */
#include "ferramentas/calendario/datas.h"

#include <algorithm>
#include <cstdio>

#include "ferramentas/comum/brancos.h"
#include "ferramentas/comum/numeros.h"
#include "model/catalogo.h"

namespace horarios::ferramentas::calendario {

std::optional<Data> LerData(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  const std::optional<int64_t> ano = LerNatural(t.substr(0, 4), 9999), mes = LerNatural(t.substr(5, 2), 99),
                               dia = LerNatural(t.substr(8, 2), 99);
  if (!ano || !mes || !dia) return std::nullopt;
  if (*ano < kPrimeiroAno || *ano > kUltimoAno) return std::nullopt;
  std::chrono::year_month_day ymd{std::chrono::year(static_cast<int>(*ano)),
                                  std::chrono::month(static_cast<unsigned>(*mes)),
                                  std::chrono::day(static_cast<unsigned>(*dia))};
  // Must come before the conversion, which would roll an impossible day forward: 2027-02-30 would
  // become 2027-03-02.
  if (!ymd.ok()) return std::nullopt;
  return Data(ymd);
}

std::optional<std::vector<Intervalo>> LerDatas(std::string_view texto, FalhaDatas* falha) {
  std::vector<Intervalo> r;
  for (;;) {
    const std::size_t virgula = texto.find(',');
    const std::string_view item = SemBrancos(texto.substr(0, virgula));
    const std::size_t pontos = item.find("..");
    const std::string_view de = SemBrancos(item.substr(0, pontos));
    // A lone date becomes a range of one day. With a second "..", as in "A..B..C", the end is
    // "B..C", which LerData refuses.
    const std::string_view ate = pontos == std::string_view::npos ? de : SemBrancos(item.substr(pontos + 2));
    for (std::string_view d : {de, ate}) {
      if (!LerData(d)) {
        *falha = {FalhaDatas::Tipo::NaoEData, std::string(d)};
        return std::nullopt;
      }
    }
    const Intervalo i{*LerData(de), *LerData(ate)};
    if (i.ate < i.de) {
      *falha = {FalhaDatas::Tipo::AoContrario, std::string(item)};
      return std::nullopt;
    }
    r.push_back(i);
    if (virgula == std::string_view::npos) return r;
    // After a trailing comma the text left is empty, so the next pass fails with NaoEData and an
    // empty piece.
    texto.remove_prefix(virgula + 1);
  }
}

std::vector<Data> DatasEntre(std::vector<Intervalo> itens, Data inicio, Data fim) {
  std::sort(itens.begin(), itens.end(), [](const Intervalo& a, const Intervalo& b) { return a.de < b.de; });
  std::vector<Data> r;
  Data seguinte = inicio;  // the first date not yet taken
  for (const Intervalo& i : itens) {
    for (Data d = std::max(i.de, seguinte); d <= std::min(i.ate, fim); d += std::chrono::days(1)) r.push_back(d);
    // The max keeps a range nested in an earlier one from moving the cursor back: after 1..10, a
    // 3..4 leaves it at 11, so no day repeats.
    seguinte = std::max(seguinte, i.ate + std::chrono::days(1));
  }
  return r;
}

std::string EscreverData(Data d) {
  std::chrono::year_month_day ymd(d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()));
  return buf;
}

int DiaDaSemana(Data d) { return static_cast<int>(std::chrono::weekday(d).c_encoding()) + 1; }

// Adding 7 keeps the remainder from going negative: from a Wednesday (4) to Monday (2), (2 - 4 +
// 7) % 7 = 5 days on. The same weekday gives 0, so `d` itself counts.
Data PrimeiroDia(Data d, int dia) { return d + std::chrono::days((dia - DiaDaSemana(d) + 7) % 7); }

Momento Somar(Data d, int64_t minutos) {
  int64_t dias = minutos / kMinutosDia, resto = minutos % kMinutosDia;
  // Division truncates toward zero, so -30 minutes gives day 0 and remainder -30; this makes it
  // 23:30 (1410) of the day before.
  if (resto < 0) {
    resto += kMinutosDia;
    --dias;
  }
  return {d + std::chrono::days(dias), static_cast<int>(resto)};
}

}  // namespace horarios::ferramentas::calendario
