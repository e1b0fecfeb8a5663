// A plain map without tiles: a grid of lines and pins, placed by longitude and latitude. Things that share a place
// stand in a ring around it, so that each stays clickable.

class PlainMap {
  // `centre` is {lon, lat}; `span` the degrees of longitude across the element.
  constructor(element, centre, span) {
    this.element = element;
    this.centre = centre;
    this.span = span;
    this.taken = new Map();
    this.pins = [];
    element.classList.add('plain-map');
    // A page is often laid out before its view has its size: the pins follow the element's.
    new ResizeObserver(() => this.pins.forEach(placed => this.layOut(placed))).observe(element);
  }

  // The span that shows all the places around the centre, with a margin.
  static spanOf(places, centre) {
    const far = Math.max(0, ...places.map(place => Math.max(Math.abs(place.lon - centre.lon),
                                                            2 * Math.abs(place.lat - centre.lat))));
    return Math.max(0.02, 2.6 * far);
  }

  static middleOf(places) {
    const sum = places.reduce((sum, place) => ({lon: sum.lon + place.lon, lat: sum.lat + place.lat}), {lon: 0, lat: 0});
    return places.length ? {lon: sum.lon / places.length, lat: sum.lat / places.length} : {lon: 0, lat: 0};
  }

  get scale() { return this.element.clientWidth / this.span; }

  point(lon, lat) {
    return {x: this.element.clientWidth / 2 + (lon - this.centre.lon) * this.scale,
            y: this.element.clientHeight / 2 - (lat - this.centre.lat) * this.scale};
  }

  place(x, y) {
    return {lon: this.centre.lon + (x - this.element.clientWidth / 2) / this.scale,
            lat: this.centre.lat - (y - this.element.clientHeight / 2) / this.scale};
  }

  pin(lon, lat, label, kind) {
    const key = `${lon},${lat}`;
    const index = this.taken.get(key) ?? 0;
    this.taken.set(key, index + 1);
    const pin = make('button', label);
    pin.className = 'pin ' + kind;
    const placed = {pin, lon, lat, index};
    this.pins = this.pins.filter(other => other.pin.isConnected).concat(placed);
    this.layOut(placed);
    this.element.append(pin);
    return pin;
  }

  layOut({pin, lon, lat, index}) {
    const {x, y} = this.point(lon, lat);
    // A spiral by the golden angle, wide enough for a pin's label, never lands twice on one spot.
    const turn = index * 2.4;
    const reach = index ? 30 + 22 * Math.sqrt(index) : 0;
    pin.style.left = x + Math.cos(turn) * reach * 1.6 + 'px';
    pin.style.top = y + Math.sin(turn) * reach + 'px';
  }
}
