/*
 * Runs the catalogue reader and the timetable search with a console that discards what they write,
 * and turns a thrown Parada into a returned value. A caller reads first, searches only when
 * reading returned nothing, and hands a stop from either step to ResultadoDaParada. That puts
 * ExplicarParada's line, which names the status through SentidoDoEstado, into a Resultado without
 * output.
 */
#include "ferramentas/comum/silencioso.h"

#include <memory>

#include "ferramentas/comum/ficheiros.h"
#include "input/fonte_memoria.h"
#include "input/leitor.h"
#include "search/rapida.h"

namespace horarios::ferramentas {

std::optional<Parada> LerCatalogoSilencioso(std::string_view bytes, Catalogo& cat) {
  FonteMemoria fonte(bytes);
  SaidaNula nula;
  try {
    LerCatalogo(fonte, cat, nula);
  } catch (const Parada& parada) {
    return parada;
  }
  return std::nullopt;
}

std::optional<Parada> ProcurarSilencioso(const Catalogo& cat, ListaHorarios& lista) {
  SaidaNula nula;
  try {
    ProcurarHorarios(cat, lista, nula, 0, FiosDoSistema(), nullptr, Avisos::Dispensar);
  } catch (const Parada& parada) {
    return parada;
  }
  return std::nullopt;
}

std::string SentidoDoEstado(int estado) {
  switch (estado) {
    case kEstadoTratado:
      return "um limite do catálogo excedido (10 disciplinas, 100 turmas ou 200 aulas)";
    case kErroEscrita:
      return "uma escrita incompleta";
    case kErroNumero:
      return "um número inválido ou em falta";
    case kErroIntervalo:
      return "um valor fora do intervalo permitido";
    case kErroTransbordo:
      return "um transbordo aritmético de 32 bits";
    default:
      // A status not listed above is taken as a system error number and worded by Razao.
      return "um erro do sistema: " + Razao(estado);
  }
}

std::string ExplicarParada(std::string_view programa, std::string_view catalogo, const Parada& parada) {
  // Appended piece by piece: GCC 12 warns falsely on chains of string +.
  std::string r(programa);
  r.append(": ").append(catalogo);
  if (parada.temPosicao) {
    r.append(":").append(std::to_string(parada.posicao.linha));
    r.append(":").append(std::to_string(parada.posicao.coluna));
    r.append(": o horarios para ao ler o catálogo");
  } else {
    r.append(": o horarios para durante a procura de horários");
  }
  r.append(" com o estado ").append(std::to_string(parada.estado));
  r.append(" (").append(SentidoDoEstado(parada.estado)).append(")");
  r.append("; veja horarios-verificar ").append(catalogo).append("\n");
  return r;
}

Resultado ResultadoDaParada(std::string_view programa, std::string_view catalogo, const Parada& parada) {
  return {.estado = kEstadoEntrada, .saida = std::nullopt, .mensagens = ExplicarParada(programa, catalogo, parada)};
}

}  // namespace horarios::ferramentas
